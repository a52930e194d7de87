#pragma once

#include <cstdint>

namespace BraxCore
{
    // What a search of a sorted Dictionary or Map found: the position of the
    // matching item when `exists`, else the position the key would take.
    struct SearchResult
    {
        bool exists;
        uint32_t index;
    };
}
