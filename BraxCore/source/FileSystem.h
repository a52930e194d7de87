#pragma once

#include <BraxCore/Vector.h>

#include <cstdint>
#include <cstdio>

// The operating system's side of the file layer: working directory, file
// status, folder entries and the system's font folders. Everything else of the
// file layer is plain C and C++ above these calls.

namespace BraxCore
{
    namespace FileSystem
    {
        struct Status
        {
            std::int64_t size;
            std::int64_t lastModified;    // seconds since 1970-01-01 00:00 UTC
            bool isDirectory;
            bool isRegularFile;
        };

        // The working directory in a new malloc'd text, null when it cannot be read.
        char* ReadWorkingDirectory();

        bool ChangeWorkingDirectory(const char* path);

        // Status of the file a path names, through symbolic links.
        bool GetStatus(const char* path, Status& status);
        bool GetStreamStatus(std::FILE* stream, Status& status);

        // A binary read stream of the regular file a path names; null for
        // anything else, found out without blocking.
        std::FILE* OpenRegularFileForReading(const char* path);

        // Status of an entry found by a folder listing. A symbolic link to a
        // folder, or one that leads nowhere, has none: listings never follow a
        // link into a folder, so a link loop cannot make a walk endless.
        bool GetListedEntryStatus(const char* path, Status& status);

        // The names of a folder's entries without "." and "..", sorted by byte
        // order, each a new malloc'd text. False when the folder cannot be read.
        bool ListEntryNames(const char* folder, Vector<char*>& names);

        // The existing font folders of this machine, most personal first, each a
        // new malloc'd text appended to folders.
        void FindFontFolders(Vector<char*>& folders);
    }
}
