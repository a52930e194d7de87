#pragma once

#include <cstdint>

namespace BraxType
{
    // FreeType's glyph metrics, in 26.6 fixed point.
    struct GlyphMetrics
    {
        std::int64_t width;
        std::int64_t height;
        std::int64_t horiBearingX;
        std::int64_t horiBearingY;
        std::int64_t horiAdvance;
        std::int64_t vertBearingX;
        std::int64_t vertBearingY;
        std::int64_t vertAdvance;
    };

    // One character's rendering while an atlas is built: its key, its metrics
    // and its coverage bytes, first row first, rows packed without gaps.
    class GlyphBitmap
    {
    public:
        std::uint32_t characterCode;
        std::uint32_t glyphIndex;
        GlyphMetrics metrics;
        std::uint32_t bitmapWidth;
        std::uint32_t bitmapRows;
        unsigned char* pixels;

        GlyphBitmap();
        GlyphBitmap(const GlyphBitmap&) = delete;
        GlyphBitmap& operator=(const GlyphBitmap&) = delete;
        ~GlyphBitmap();

        // Replaces the pixels by a zeroed buffer of width x rows bytes; false
        // (and no pixels, size 0 x 0) when it cannot be allocated.
        bool Allocate(std::uint32_t width, std::uint32_t rows);
    };
}
