#pragma once

#include <cstdint>

namespace BraxCore
{
    // The mouse cursors a window can show; other numbers name no cursor.
    namespace CursorKind
    {
        enum : std::int32_t
        {
            Arrow = 1,
            IBeam = 2,
            Hand = 3,
            Cross = 4,
            SizeNorthSouth = 5,
            SizeWestEast = 6,
            SizeNorthEastSouthWest = 7,
            SizeNorthWestSouthEast = 8,
        };

        const std::int32_t Count = 8;
    }
}
