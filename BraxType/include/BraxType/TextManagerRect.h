#pragma once

#include <cstdint>

namespace BraxType
{
    // A rectangle of laid-out text in whole pixels, y growing downward. Text
    // larger than its container gets negative edges.
    struct TextManagerRect
    {
        std::int32_t left;
        std::int32_t right;
        std::int32_t top;
        std::int32_t bottom;
    };
}
