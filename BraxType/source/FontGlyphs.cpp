/*
 * Turns the font's character string into coverage bitmaps and hands them to atlas building.
 * LoadGlyphs counts the characters and allocates one GlyphBitmap for each. RenderGlyphBitmaps then
 * loads and renders each character through the face's single glyph slot, copying the result before
 * the next load overwrites it. The whole set goes to BuildAtlas, and the bitmaps are freed
 * afterwards.
 */
#include <BraxType/Font.h>

#include <BraxCore/ErrorHandler.h>
#include <BraxCore/Strings.h>
#include <BraxType/FreeTypeLibrary.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H

#include <cstring>
#include <new>

namespace BraxType
{
    namespace
    {
        std::uint32_t CountCharacters(const char* characters)
        {
            // Starts from the same remaining value RenderGlyphBitmaps uses, so both walks yield
            // the same characters, until NextChar returns 0.
            std::uint32_t count = 0;
            std::int32_t remaining = -1;
            while (BraxCore::Strings::NextChar(characters, remaining) != 0)
                ++count;
            return count;
        }

        // Copies rows of one byte per column; a negative pitch means the
        // buffer starts with the bottom row.
        void CopyByteRows(const FT_Bitmap& source, GlyphBitmap& target, unsigned scaleToByte)
        {
            const std::size_t stride = source.pitch < 0 ? static_cast<std::size_t>(-source.pitch) : static_cast<std::size_t>(source.pitch);
            for (std::uint32_t row = 0; row < target.bitmapRows; ++row)
            {
                // For a negative pitch the buffer rows are read in reverse: with 10 rows, target
                // row 0 reads buffer row 9.
                const std::uint32_t sourceRow = source.pitch < 0 ? target.bitmapRows - 1 - row : row;
                const unsigned char* from = source.buffer + sourceRow * stride;
                unsigned char* to = target.pixels + static_cast<std::size_t>(row) * target.bitmapWidth;
                for (std::uint32_t column = 0; column < target.bitmapWidth; ++column)
                {
                    // scaleToByte spreads fewer coverage levels over 0 to 255: a two-level bitmap
                    // uses 255, so coverage 1 becomes 255.
                    const unsigned value = from[column] * scaleToByte;
                    to[column] = static_cast<unsigned char>(value > 255 ? 255 : value);
                }
            }
        }

        // The coverage of a rendered glyph as one byte per bitmap column.
        // Gray and LCD bitmaps are taken as they are; other pixel modes (a
        // bitmap font's one-bit strikes, colour glyphs) are converted first, so
        // that no row is read beyond its pitch.
        bool CopyBitmap(const FT_Bitmap& bitmap, GlyphBitmap& target)
        {
            // For LCD bitmaps FreeType's width counts subpixel columns, so each target column
            // holds one subpixel's coverage.
            if (!target.Allocate(bitmap.width, bitmap.rows))
                return false;
            // An empty bitmap, such as a space, is kept with no pixels and counts as success.
            if (target.pixels == nullptr || bitmap.buffer == nullptr)
                return true;

            switch (bitmap.pixel_mode)
            {
            case FT_PIXEL_MODE_GRAY:
            case FT_PIXEL_MODE_LCD:
            case FT_PIXEL_MODE_LCD_V:
                CopyByteRows(bitmap, target, 1);
                return true;
            default:
                break;
            }

            FT_Bitmap converted;
            FT_Bitmap_Init(&converted);
            bool copied = false;
            // An alignment of 1 makes the converted pitch equal its width; the size check guards
            // against reading past the target's rows.
            if (FT_Bitmap_Convert(static_cast<FT_Library>(FreeTypeLibrary), &bitmap, &converted, 1) == 0
                && converted.width == bitmap.width && converted.rows == bitmap.rows)
            {
                // For example, num_grays 256 gives 255 levels and a factor of 1, while num_grays 2
                // gives a factor of 255.
                const unsigned levels = converted.num_grays > 1 ? converted.num_grays - 1u : 1u;
                CopyByteRows(converted, target, 255u / levels);
                copied = true;
            }
            FT_Bitmap_Done(static_cast<FT_Library>(FreeTypeLibrary), &converted);
            // A bitmap that cannot be converted becomes blank and zero-sized rather than failing
            // the whole set.
            if (!copied)
                target.Allocate(0, 0);
            return true;
        }
    }

    void Font::LoadGlyphs(const char* characters)
    {
        const std::uint32_t count = CountCharacters(characters);
        // At least one element is allocated, so an empty character string still gets a valid
        // array.
        GlyphBitmap* bitmaps = new (std::nothrow) GlyphBitmap[count > 0 ? count : 1];
        if (bitmaps == nullptr)
        {
            BraxCore::PostError("BraxType::Font::LoadGlyphs() - Out of memory for %u glyphs.", count);
            return;
        }
        // The atlas is built only when no bitmap allocation failed.
        if (RenderGlyphBitmaps(characters, bitmaps, count))
            BuildAtlas(bitmaps, count);
        delete[] bitmaps;
    }

    bool Font::RenderGlyphBitmaps(const char* characters, GlyphBitmap* bitmaps, std::uint32_t count)
    {
        // The LCD option renders subpixel coverage; otherwise FreeType renders plain gray
        // coverage.
        const FT_Render_Mode renderMode = (this->info.options & FontOptionLCD) != 0 ? FT_RENDER_MODE_LCD : FT_RENDER_MODE_NORMAL;
        std::int32_t remaining = -1;
        for (std::uint32_t index = 0; index < count; ++index)
        {
            GlyphBitmap& bitmap = bitmaps[index];
            // Advances the same walk CountCharacters made, one character per bitmap.
            bitmap.characterCode = static_cast<std::uint32_t>(BraxCore::Strings::NextChar(characters, remaining));
            // A character the face lacks maps to glyph index 0, the face's missing-glyph shape.
            bitmap.glyphIndex = FT_Get_Char_Index(this->face, bitmap.characterCode);

            // A glyph that fails to load is kept blank: the slot would still
            // hold the previous character's shape.
            if (FT_Load_Glyph(this->face, bitmap.glyphIndex, FT_LOAD_FORCE_AUTOHINT | FT_LOAD_TARGET_LCD) != 0)
            {
                BraxCore::PostError("%s", "FT_Load_Glyph: Error.");
                continue;
            }
            FT_GlyphSlot slot = this->face->glyph;
            const FT_Glyph_Metrics& metrics = slot->metrics;
            // Metrics are taken before rendering, while the slot describes the loaded outline.
            bitmap.metrics = {metrics.width, metrics.height, metrics.horiBearingX, metrics.horiBearingY,
                metrics.horiAdvance, metrics.vertBearingX, metrics.vertBearingY, metrics.vertAdvance};

            FT_Error error = FT_Render_Glyph(slot, renderMode);
            if (error != 0)
            {
                BraxCore::PostError("FT_Render_Glyph: Error Code: %d", error);
                // A render failure also leaves this bitmap blank and moves on to the next
                // character.
                continue;
            }
            if (!CopyBitmap(slot->bitmap, bitmap))
            {
                BraxCore::PostError("BraxType::Font::LoadGlyphs() - Out of memory for a %u x %u glyph.",
                    slot->bitmap.width, slot->bitmap.rows);
                // An allocation failure abandons the whole set, and LoadGlyphs then builds no
                // atlas.
                return false;
            }
        }
        return true;
    }
}
