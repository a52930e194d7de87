/*
 * Describes one file: its path as given, that path resolved against the working directory, its
 * size, its modification time and whether it is a folder. Both texts are malloc'd and owned by the
 * object, so copying duplicates them and destruction frees them.
 */
#include <BraxCore/FileInfo.h>

#include <BraxCore/IO.h>
#include <BraxCore/Strings.h>

#include "FileSystem.h"

#include <cstdlib>

namespace BraxCore
{
    namespace IO
    {
        FileInfo::FileInfo()
            : path(nullptr), absolutePath(nullptr), size(0), lastModified(0), isDirectory(false)
        {
        }

        // When the status cannot be read every field keeps its default, so a null path marks a
        // file that does not exist.
        FileInfo::FileInfo(const char* path) : FileInfo()
        {
            FileSystem::Status status;
            if (!FileSystem::GetStatus(path, status))
                return;
            SetPath(path);
            this->size = status.size;
            this->lastModified = status.lastModified;
            this->isDirectory = status.isDirectory;
        }

        FileInfo::FileInfo(const FileInfo& other) : FileInfo()
        {
            *this = other;
        }

        FileInfo& FileInfo::operator=(const FileInfo& other)
        {
            // Self-assignment returns early because freeing first would destroy the texts about to
            // be copied.
            if (this == &other)
                return *this;
            std::free(this->path);
            std::free(this->absolutePath);
            // A missing file stays missing in its copy: a null text is copied as null.
            this->path = other.path != nullptr ? Strings::Create(other.path) : nullptr;
            this->absolutePath = other.absolutePath != nullptr ? Strings::Create(other.absolutePath) : nullptr;
            this->size = other.size;
            this->lastModified = other.lastModified;
            this->isDirectory = other.isDirectory;
            return *this;
        }

        FileInfo::~FileInfo()
        {
            std::free(this->path);
            std::free(this->absolutePath);
        }

        void FileInfo::SetPath(const char* path)
        {
            // Copy first: the new text may be this description's own path.
            char* copy = Strings::Create(path);
            std::free(this->path);
            this->path = copy;
            std::free(this->absolutePath);
            // The absolute form is recomputed from the cached working directory on each call.
            this->absolutePath = GetAbsolutePath(this->path);
        }
    }
}
