#pragma once

#include <BraxType/Styles.h>

#include <cstdint>

namespace BraxType
{
    // One known font file: its absolute path, its family and its style words.
    class CacheEntry
    {
    public:
        char* path;
        std::int32_t reserved;
        char* family;
        StyleList styles;

        CacheEntry();
        CacheEntry(const CacheEntry&) = delete;
        CacheEntry& operator=(const CacheEntry&) = delete;
        ~CacheEntry();
    };
}
