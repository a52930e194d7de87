#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace BraxEngine
{
    // Model files refused for what they hold (a bound they passed, the
    // importer's own error, a scene the engine will not take), remembered
    // while each stays as it was: asking again for such a file gets the same
    // reason at once, without another import at the full cost of its bounds.
    // A refusal that came of the machine's state is never remembered.
    class RefusedFiles
    {
    public:
        // A file as it is on disk; a file that cannot be looked at has no
        // version and is never remembered.
        struct Version
        {
            bool exists = false;
            std::uint64_t device = 0;
            std::uint64_t inode = 0;
            std::uint64_t size = 0;
            std::int64_t modifiedNanoseconds = 0;
            // A rewrite in place that keeps the size and puts the modification
            // time back (cp -p, rsync -t --inplace, tar -x) changes this alone.
            std::int64_t changedNanoseconds = 0;

            bool operator==(const Version& other) const;
        };

        static Version VersionOf(const char* fileName);

        // The reason the file was refused when it is still the version that
        // was refused; null otherwise.
        const std::string* Find(const char* fileName, const Version& version) const;

        // Taken before the file was imported, the version is the one the
        // refusal was about, even when the file changed meanwhile.
        void Remember(const char* fileName, const Version& version, const std::string& reason);

        void Clear();

    private:
        struct Refusal
        {
            Version version;
            std::string reason;
        };

        // Keyed by the file name exactly as given, like the definitions.
        std::unordered_map<std::string, Refusal> refusals;
    };
}
