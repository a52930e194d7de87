#pragma once

#include <cstdint>

namespace BraxCore
{
    namespace IO
    {
        // A description of one file or folder. A missing file is described with
        // null texts and zero values; callers test `path`.
        class FileInfo
        {
        public:
            FileInfo();
            // Examines the file (through symbolic links); see the class comment for a missing one.
            explicit FileInfo(const char* path);
            FileInfo(const FileInfo& other);
            FileInfo& operator=(const FileInfo& other);
            virtual ~FileInfo();

            // Copies the path (an empty text for null) and recomputes absolutePath.
            void SetPath(const char* path);

            char* path;             // malloc'd copy of the path given
            char* absolutePath;     // malloc'd, made absolute against the working directory
            std::int64_t size;
            std::int64_t lastModified;    // seconds since 1970-01-01 00:00 UTC
            bool isDirectory;
        };
    }
}
