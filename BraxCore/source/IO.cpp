/*
 * Thin file helpers over the system layer: a cached working directory, separator and extension
 * lookup in path texts, opening files by flags, measuring streams and making paths absolute. The
 * working directory is read once and kept until SetCurrentDirectory drops it. GetAbsolutePath
 * resolves paths against that cached value.
 */
#include <BraxCore/IO.h>

#include <BraxCore/Path.h>
#include <BraxCore/Strings.h>

#include "FileSystem.h"

#include <cstdlib>
#include <cstring>

namespace BraxCore
{
    namespace IO
    {
        namespace
        {
            // Filled on first use; start-up and loading read it from the main thread.
            char* cachedWorkingDirectory = nullptr;

            // Frees the cached text when statics are destroyed.
            struct WorkingDirectoryRelease
            {
                ~WorkingDirectoryRelease()
                {
                    std::free(cachedWorkingDirectory);
                    cachedWorkingDirectory = nullptr;
                }
            } workingDirectoryRelease;

            // Maps flags to an fopen mode. Read alone opens an existing file. Write alone
            // truncates the file, or appends to it with OpenAppend. Read with write does the same
            // but also allows reading. Without OpenText the mode is binary, so OpenRead |
            // OpenWrite gives "w+b". Neither read nor write yields null, and Open then fails.
            const char* ChooseMode(std::uint32_t flags)
            {
                bool text = (flags & OpenText) != 0;
                bool read = (flags & OpenRead) != 0;
                bool write = (flags & OpenWrite) != 0;
                bool append = (flags & OpenAppend) != 0;
                if (read && !write)
                    return text ? "r" : "rb";
                if (!read && write)
                    return append ? (text ? "a" : "ab") : (text ? "w" : "wb");
                if (read && write)
                    return append ? (text ? "a+" : "a+b") : (text ? "w+" : "w+b");
                return nullptr;
            }
        }

        const char* GetCurrentDirectory()
        {
            // If the system read fails, the cache takes whatever Strings::Create makes of null,
            // and an empty text is returned if that is null too.
            if (cachedWorkingDirectory == nullptr)
            {
                cachedWorkingDirectory = FileSystem::ReadWorkingDirectory();
                if (cachedWorkingDirectory == nullptr)
                    cachedWorkingDirectory = Strings::Create(nullptr);
            }
            return cachedWorkingDirectory != nullptr ? cachedWorkingDirectory : "";
        }

        bool SetCurrentDirectory(const char* path)
        {
            // The cache is dropped even when the change fails, so the next GetCurrentDirectory
            // reads the directory afresh.
            std::free(cachedWorkingDirectory);
            cachedWorkingDirectory = nullptr;
            return FileSystem::ChangeWorkingDirectory(path);
        }

        char* ConvertSeparators(char* text, char character)
        {
            if (text == nullptr)
                return nullptr;
            // Both separators are ASCII and never part of a multi-byte sequence,
            // so a byte walk covers every character.
            for (char* cursor = text; *cursor != '\0'; ++cursor)
            {
                // Both kinds of slash become the given character. Passing '/' therefore prepares a
                // path for FindLastSlash, which looks only for '/'.
                if (*cursor == '\\' || *cursor == '/')
                    *cursor = character;
            }
            return text;
        }

        const char* FindLastSlash(const char* text)
        {
            return text != nullptr ? std::strrchr(text, '/') : nullptr;
        }

        char* FindLastSlash(char* text)
        {
            return text != nullptr ? std::strrchr(text, '/') : nullptr;
        }

        // The last dot anywhere in the text counts, even one in a folder name: "a.d/file" gives
        // ".d/file".
        const char* FindExtension(const char* text)
        {
            return text != nullptr ? std::strrchr(text, '.') : nullptr;
        }

        char* FindExtension(char* text)
        {
            return text != nullptr ? std::strrchr(text, '.') : nullptr;
        }

        std::FILE* Open(std::uint32_t flags, const char* path)
        {
            if (path == nullptr)
                return nullptr;
            const char* mode = ChooseMode(flags);
            if (mode == nullptr)
                return nullptr;
            return std::fopen(path, mode);
        }

        std::FILE* OpenRegularFile(const char* path)
        {
            // Null for a null path; otherwise the system layer opens the file only if it is a
            // regular file.
            return path != nullptr ? FileSystem::OpenRegularFileForReading(path) : nullptr;
        }

        bool NamesNonRegularFile(const char* path)
        {
            FileSystem::Status status;
            // False for regular files and also for paths whose status cannot be read, such as
            // missing files.
            return FileSystem::GetStatus(path, status) && !status.isRegularFile;
        }

        std::int64_t GetFileSize(std::FILE* stream)
        {
            if (stream == nullptr)
                return -1;
            static_assert(sizeof(long) >= sizeof(std::int64_t), "ftell must reach past 4 GB");
            // The current position is saved and restored around the seek to the end, so measuring
            // does not move a reader.
            long position = std::ftell(stream);
            if (position < 0 || std::fseek(stream, 0, SEEK_END) != 0)
                return -1;
            long size = std::ftell(stream);
            std::fseek(stream, position, SEEK_SET);
            return static_cast<std::int64_t>(size);
        }

        char* GetAbsolutePath(const char* path)
        {
            // The result is a new text owned by the caller. A relative path is joined to the
            // cached working directory by Path::MakeAbsolute.
            if (path == nullptr)
                return nullptr;
            Path absolute;
            absolute.Set(path);
            absolute.MakeAbsolute(GetCurrentDirectory());
            const char* text = absolute.c_str();
            return text != nullptr ? Strings::Create(text) : nullptr;
        }
    }
}
