#pragma once

#include <cstdint>

namespace BraxType
{
    // One set of codes for both directions: Left and Right are horizontal,
    // Top and Bottom vertical, Center serves both. A value that does not fit
    // its direction acts as Left or Top.
    enum class Alignment : std::int32_t
    {
        Left = 0,
        Right = 1,
        Top = 2,
        Bottom = 3,
        Center = 4,
    };
}
