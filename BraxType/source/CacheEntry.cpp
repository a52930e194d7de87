/*
 * Frees an entry's malloc'd path and family texts and its style words when the entry is destroyed.
 */
#include <BraxType/CacheEntry.h>

#include <cstdlib>

namespace BraxType
{
    CacheEntry::CacheEntry() : path(nullptr), reserved(0), family(nullptr) {}

    CacheEntry::~CacheEntry()
    {
        std::free(this->path);
        std::free(this->family);
        ClearStyles(this->styles);
    }
}
