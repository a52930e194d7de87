/*
 * Gives the library's file-system calls their Linux form through POSIX: the working directory,
 * file status, opening regular files, listing folders and finding font folders. GetStatus,
 * GetStreamStatus and GetListedEntryStatus all fill Status from one stat record through
 * FillStatus, so size, time and kind are read the same way by each. Strings handed back (the
 * working directory, entry names, font folders) come from getcwd or strdup, so they are malloc'd
 * and released with free. Entry names come back sorted by byte value, and font folders in priority
 * order without duplicates.
 */
#include "FileSystem.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace BraxCore
{
    namespace FileSystem
    {
        namespace
        {
            void FillStatus(const struct stat& info, Status& status)
            {
                status.size = static_cast<std::int64_t>(info.st_size);
                // st_mtime is whole seconds since 1970; any finer part of the time is dropped.
                status.lastModified = static_cast<std::int64_t>(info.st_mtime);
                status.isDirectory = S_ISDIR(info.st_mode);
                status.isRegularFile = S_ISREG(info.st_mode);
            }

            bool IsDirectory(const std::string& path)
            {
                struct stat info;
                // stat follows symbolic links, so a link to a folder counts as a folder.
                return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
            }

            // Adds base + suffix ("/fonts") once; relative bases, which the XDG
            // rules say to ignore, are left out.
            void AddFolder(std::vector<std::string>& folders, std::string base, const char* suffix)
            {
                if (base.empty() || base[0] != '/')
                    return;
                // Trailing slashes are trimmed so that "/usr/share/" and "/usr/share" give one
                // folder and the duplicate check catches it; a base of "/" trims to empty and
                // gives "/fonts".
                while (!base.empty() && base.back() == '/')
                    base.pop_back();
                std::string folder = base + suffix;
                // A linear search keeps the first occurrence, so a folder keeps the place of its
                // highest-priority source.
                if (std::find(folders.begin(), folders.end(), folder) == folders.end())
                    folders.push_back(folder);
            }

            const char* GetVariable(const char* name)
            {
                const char* value = std::getenv(name);
                // An empty variable counts as unset, so callers fall back to their defaults.
                return value != nullptr && value[0] != '\0' ? value : nullptr;
            }
        }

        char* ReadWorkingDirectory()
        {
            // glibc allocates a buffer of the needed size, so deep folders are not cut.
            return getcwd(nullptr, 0);
        }

        bool ChangeWorkingDirectory(const char* path)
        {
            // chdir changes the directory of the whole process, not only the calling thread.
            return path != nullptr && chdir(path) == 0;
        }

        bool GetStatus(const char* path, Status& status)
        {
            struct stat info;
            // stat follows links, so the status describes a link's target.
            if (path == nullptr || stat(path, &info) != 0)
                return false;
            FillStatus(info, status);
            return true;
        }

        bool GetStreamStatus(std::FILE* stream, Status& status)
        {
            struct stat info;
            // The status comes from the descriptor behind the stream, so it describes the file
            // that was opened even if its name now leads elsewhere.
            if (stream == nullptr || fstat(fileno(stream), &info) != 0)
                return false;
            FillStatus(info, status);
            return true;
        }

        std::FILE* OpenRegularFileForReading(const char* path)
        {
            // Without O_NONBLOCK, opening a named pipe waits for a writer that
            // may never come. The check is made on what was opened, so a name
            // that changes meanwhile cannot slip something else through.
            int descriptor = open(path, O_RDONLY | O_NONBLOCK);
            if (descriptor < 0)
                return nullptr;
            struct stat info;
            if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode))
            {
                close(descriptor);
                return nullptr;
            }
            // Reads of a regular file never wait anyway; without the flag the
            // stream is the one fopen would have made.
            int flags = fcntl(descriptor, F_GETFL);
            // When F_GETFL fails the flag simply stays set, which changes nothing for reads of a
            // regular file.
            if (flags != -1)
                fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
            std::FILE* stream = fdopen(descriptor, "rb");
            // The descriptor belongs to the stream only when fdopen succeeds; otherwise it is
            // still ours to close.
            if (stream == nullptr)
                close(descriptor);
            return stream;
        }

        bool GetListedEntryStatus(const char* path, Status& status)
        {
            struct stat info;
            // lstat looks at the entry itself, so links can be told apart before they are
            // followed.
            if (lstat(path, &info) != 0)
                return false;
            if (S_ISLNK(info.st_mode))
            {
                // A link is described by its target; broken links and links to folders are
                // refused, so a link is reported only when it leads to something other than a
                // folder.
                if (stat(path, &info) != 0 || S_ISDIR(info.st_mode))
                    return false;
            }
            FillStatus(info, status);
            return true;
        }

        bool ListEntryNames(const char* folder, Vector<char*>& names)
        {
            DIR* directory = opendir(folder);
            if (directory == nullptr)
                return false;

            std::vector<char*> found;
            while (const dirent* entry = readdir(directory))
            {
                // The "." and ".." entries every folder holds are skipped.
                if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
                    continue;
                // A name that cannot be copied is left out rather than failing the whole listing.
                char* name = strdup(entry->d_name);
                if (name != nullptr)
                    found.push_back(name);
            }
            closedir(directory);

            // readdir reports entries in whatever order the file system keeps them.
            std::sort(found.begin(), found.end(), [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
            // Names are appended after whatever the caller's vector already holds.
            for (char* name : found)
                names.PushBack(name);
            return true;
        }

        // Candidates go in priority order: the user's data folder, then ~/.fonts, then each system
        // data folder, then /usr/share/fonts. With only HOME=/home/u set that gives
        // /home/u/.local/share/fonts, /home/u/.fonts, /usr/local/share/fonts and /usr/share/fonts,
        // the last add being a duplicate and skipped.
        void FindFontFolders(Vector<char*>& folders)
        {
            std::vector<std::string> candidates;
            const char* home = GetVariable("HOME");

            const char* dataHome = GetVariable("XDG_DATA_HOME");
            // A relative XDG_DATA_HOME is passed over in favour of the home-based default.
            if (dataHome != nullptr && dataHome[0] == '/')
                AddFolder(candidates, dataHome, "/fonts");
            else if (home != nullptr)
                AddFolder(candidates, home, "/.local/share/fonts");
            if (home != nullptr)
                AddFolder(candidates, home, "/.fonts");

            const char* dataDirectoriesVariable = GetVariable("XDG_DATA_DIRS");
            std::string dataDirectories =
                dataDirectoriesVariable != nullptr ? dataDirectoriesVariable : "/usr/local/share:/usr/share";
            size_t begin = 0;
            // The "<=" lets the part after the last colon be read. For "a:b": begin 0, colon 1,
            // adds "a", begin 2; no colon, so colon 3, adds "b", begin 4 ends the loop.
            while (begin <= dataDirectories.size())
            {
                size_t colon = dataDirectories.find(':', begin);
                if (colon == std::string::npos)
                    colon = dataDirectories.size();
                // Empty parts, as in "a::b" or a trailing colon, are skipped.
                if (colon > begin)
                    AddFolder(candidates, dataDirectories.substr(begin, colon - begin), "/fonts");
                begin = colon + 1;
            }
            // /usr/share/fonts is searched even when XDG_DATA_DIRS leaves it out.
            AddFolder(candidates, "/usr/share", "/fonts");

            for (const std::string& candidate : candidates)
            {
                // Only folders that exist on disk are handed back.
                if (!IsDirectory(candidate))
                    continue;
                char* folder = strdup(candidate.c_str());
                if (folder != nullptr)
                    folders.PushBack(folder);
            }
        }
    }
}
