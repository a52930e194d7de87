#pragma once

#include <BraxCore/Dictionary.h>
#include <BraxType/CacheEntry.h>

#include <cstdint>
#include <cstdio>

namespace BraxType
{
    class FontInfo;

    // Every font file the program may use, with the family and style words
    // FreeType reports for it, kept between runs in a small file of its own so
    // that only new files have to be opened. Entries are keyed and ordered by
    // absolute path; that order is the order of writing and of matching.
    class Cache
    {
    public:
        static constexpr std::uint32_t Magic = 0xF46AB58Du;

        // Longest texts and most words the reader accepts from a cache file;
        // the file lives in a writable folder and may be damaged.
        static constexpr std::uint32_t MaxPathLength = 4096;
        static constexpr std::uint32_t MaxFamilyLength = 1024;
        static constexpr std::uint32_t MaxStyleWords = 64;
        static constexpr std::uint32_t MaxStyleWordLength = 256;

        char* absolutePath;
        BraxCore::Dictionary<CacheEntry*> entries;

        // Resolves the file name against the working directory and reads the
        // file when it exists.
        explicit Cache(const char* fileName);
        Cache(const Cache&) = delete;
        Cache& operator=(const Cache&) = delete;
        // Writes the cache file, then frees the entries.
        ~Cache();

        // False for a null file or a wrong magic. A damaged file keeps the
        // entries read completely before the damage.
        bool ReadFile(std::FILE* file);
        bool WriteFile();

        // Adds every font file below the directory, depth first. False only for a null path.
        bool LoadDirectory(const char* directory);
        // Opens the file with FreeType unless it is known already. False only for a null path.
        bool AddFile(const char* path);

        // Completes the request with the path, family and style words of the
        // best entry: the first exact match of family (ignoring case) and
        // styles, else the first entry of the highest score. False when empty.
        bool FindBestMatch(FontInfo& request) const;

    private:
        // Takes ownership; an entry already stored under the same path is freed.
        void AddEntry(CacheEntry* entry);
    };
}
