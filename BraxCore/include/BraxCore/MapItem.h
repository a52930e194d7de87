#pragma once

namespace BraxCore
{
    // One entry of a BraxCore::Map, allocated with new by the map.
    template <typename K, typename V>
    struct MapItem
    {
        K key;
        V value;
    };
}
