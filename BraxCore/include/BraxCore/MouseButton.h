#pragma once

#include <cstdint>

namespace BraxCore
{
    // Mouse button numbers; 0 for any other button.
    namespace MouseButton
    {
        enum : std::int32_t
        {
            NoButton = 0,
            Left = 1,
            Right = 2,
            Middle = 3,
        };
    }
}
