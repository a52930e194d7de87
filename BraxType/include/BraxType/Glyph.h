#pragma once

#include <cstdint>

namespace BraxType
{
    // One rendered character of a font: its cell in the atlas (packing
    // coordinates, y growing downward from the first shelf) and its metrics
    // in whole pixels.
    struct Glyph
    {
        std::int32_t atlasLeft;
        std::int32_t atlasRight;
        std::int32_t atlasBottom;
        std::int32_t atlasTop;
        std::int32_t width;
        std::int32_t height;
        std::int32_t advance;
        std::int32_t bearingX;
        std::int32_t bearingY;
        std::uint32_t glyphIndex;
    };
}
