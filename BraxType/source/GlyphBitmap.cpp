/*
 * Holds a glyph's character code, glyph index, metrics and a zero-filled byte buffer of width ×
 * rows pixels. Allocate replaces the buffer and the destructor frees it.
 */
#include <BraxType/GlyphBitmap.h>

#include <cstdlib>

namespace BraxType
{
    GlyphBitmap::GlyphBitmap()
        : characterCode(0), glyphIndex(0), metrics(), bitmapWidth(0), bitmapRows(0), pixels(nullptr)
    {
    }

    GlyphBitmap::~GlyphBitmap()
    {
        std::free(this->pixels);
    }

    bool GlyphBitmap::Allocate(std::uint32_t width, std::uint32_t rows)
    {
        // The old buffer is freed first, so a failed allocation leaves an empty 0 × 0 bitmap
        // rather than the old one.
        std::free(this->pixels);
        this->pixels = nullptr;
        this->bitmapWidth = 0;
        this->bitmapRows = 0;
        std::size_t size = static_cast<std::size_t>(width) * rows;
        // A width or height of 0 keeps both sizes but allocates nothing, so pixels stays null.
        if (size == 0)
        {
            this->bitmapWidth = width;
            this->bitmapRows = rows;
            return true;
        }
        this->pixels = static_cast<unsigned char*>(std::calloc(size, 1));
        if (this->pixels == nullptr)
            return false;
        this->bitmapWidth = width;
        this->bitmapRows = rows;
        return true;
    }
}
