#pragma once

#include <cstdint>

namespace BraxGUI
{
    // Whole pixels; right and bottom are exclusive where points are tested.
    struct Rect
    {
        std::int32_t left;
        std::int32_t top;
        std::int32_t right;
        std::int32_t bottom;
    };

    // Clamps every edge into the bounds, the upper bound first, so that a
    // rectangle wholly outside collapses onto the nearest edge.
    void ClampRect(const Rect& bounds, Rect& rect);
}
