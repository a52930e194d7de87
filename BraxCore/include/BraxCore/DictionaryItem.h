#pragma once

#include <cstdint>

namespace BraxCore
{
    // One entry of a BraxCore::Dictionary, allocated with new by the dictionary.
    // `key` is the dictionary's own copy when it copies keys, else the caller's text.
    template <typename T>
    struct DictionaryItem
    {
        const char* key;
        int32_t keySizeInBytes;
        T value;
    };
}
