/*
 * Remembers refused model files by name together with a version of each taken from stat. The
 * caller takes VersionOf before importing, asks Find, and after a refusal hands the same version
 * to Remember. Find gives the stored reason only while the file's current version equals the
 * recorded one. A file whose stat fails is never stored or found.
 */
#include "RefusedFiles.h"

#include <sys/stat.h>

namespace BraxEngine
{
    bool RefusedFiles::Version::operator==(const Version& other) const
    {
        // Every field must match, so any change of device, inode, size, modification or
        // status-change time makes a remembered refusal stale. Two versions without exists also
        // compare equal, but Find and Remember both ignore those.
        return this->exists == other.exists && this->device == other.device && this->inode == other.inode &&
               this->size == other.size && this->modifiedNanoseconds == other.modifiedNanoseconds &&
               this->changedNanoseconds == other.changedNanoseconds;
    }

    RefusedFiles::Version RefusedFiles::VersionOf(const char* fileName)
    {
        Version version;
        struct stat status;
        // A null name or a failed stat leaves the default version with exists false.
        if (fileName == nullptr || stat(fileName, &status) != 0)
            return version;
        version.exists = true;
        version.device = static_cast<std::uint64_t>(status.st_dev);
        version.inode = static_cast<std::uint64_t>(status.st_ino);
        version.size = static_cast<std::uint64_t>(status.st_size);
        // Seconds are widened to 64 bits before scaling; for example 2 s and 500 ns give
        // 2000000500.
        version.modifiedNanoseconds =
            static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
        version.changedNanoseconds =
            static_cast<std::int64_t>(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec;
        return version;
    }

    const std::string* RefusedFiles::Find(const char* fileName, const Version& version) const
    {
        if (!version.exists)
            return nullptr;
        const auto found = this->refusals.find(fileName);
        if (found == this->refusals.end() || !(found->second.version == version))
            return nullptr;
        return &found->second.reason;
    }

    void RefusedFiles::Remember(const char* fileName, const Version& version, const std::string& reason)
    {
        // A later refusal of the same name replaces the earlier one with its version and reason.
        if (version.exists)
            this->refusals[fileName] = Refusal{version, reason};
    }

    void RefusedFiles::Clear()
    {
        this->refusals.clear();
    }
}
