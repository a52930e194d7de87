/*
 * Builds one RGBA8 glyph atlas from rendered bitmaps. BuildAtlas picks a power-of-two width from
 * the bitmap widths. PackGlyphs then creates a Glyph for each bitmap, with pixel metrics and a
 * cell on left-to-right shelves, and returns the packed height. The image is then sized and
 * FillAtlas copies each bitmap's coverage into the alpha channel of its cell. FillAtlas finds
 * cells through GetGlyph, so packing must come first. On size or memory failure the glyphs are
 * deleted, and on memory failure the mipmaps are reset as well.
 */
#include <BraxType/Font.h>

#include <BraxCore/ErrorHandler.h>

#include <cmath>
#include <cstdlib>

namespace BraxType
{
    namespace
    {
        // Smallest power of two not below the value: 5 gives 8, 8 stays 8, and 0 gives 0, which
        // BuildAtlas reports as an empty set.
        std::uint64_t NextPowerOfTwo(std::uint64_t value)
        {
            if (value == 0)
                return 0;
            std::uint64_t power = 1;
            while (power < value)
                power <<= 1;
            return power;
        }

        std::int32_t Pixels(std::int64_t value26Dot6)
        {
            // Drops the six fraction bits of 26.6 fixed point: 1000 becomes 15.
            return static_cast<std::int32_t>(value26Dot6 >> 6);
        }

        unsigned char ScaleCoverage(unsigned char coverage, float alphaScale)
        {
            // With scale 1.5, coverage 200 gives 300 and is clamped to 255; with scale 0.5 it
            // gives 100. A negative or NaN product gives 0.
            const float scaled = std::trunc(coverage * alphaScale);
            if (!(scaled >= 0.0f))
                return 0;
            return scaled > 255.0f ? 255 : static_cast<unsigned char>(scaled);
        }
    }

    std::uint64_t Font::GetAtlasWidth(const GlyphBitmap* bitmaps, std::uint32_t count)
    {
        std::uint64_t widthSum = 0;
        std::uint64_t widest = 0;
        for (std::uint32_t index = 0; index < count; ++index)
        {
            widthSum += bitmaps[index].bitmapWidth;
            if (bitmaps[index].bitmapWidth > widest)
                widest = bitmaps[index].bitmapWidth;
        }
        // The width is twice the square root of the summed widths, widened to the widest bitmap.
        // For example, a sum of 900 gives 60, a widest bitmap of 20 keeps 60, and rounding up
        // gives 64.
        std::uint64_t width = 2 * static_cast<std::uint64_t>(std::sqrt(static_cast<double>(widthSum)));
        if (widest > width)
            width = widest;
        return NextPowerOfTwo(width);
    }

    std::uint64_t Font::PackGlyphs(const GlyphBitmap* bitmaps, std::uint32_t count, std::uint64_t atlasWidth)
    {
        // Shelves: cells go left to right, and a shelf's height is the tallest bitmap placed on
        // it.
        std::uint64_t shelfTop = 0;
        std::uint64_t usedHeight = 0;
        std::uint64_t previousRight = 0;
        for (std::uint32_t index = 0; index < count; ++index)
        {
            const GlyphBitmap& bitmap = bitmaps[index];
            Glyph* glyph = new Glyph();
            // A repeated character is packed twice; the later glyph is the one found.
            Glyph* replaced = GetGlyph(bitmap.characterCode);
            // replaced is null for a character's first occurrence, so the delete below then does
            // nothing.
            this->glyphs.Add(bitmap.characterCode, glyph);
            delete replaced;

            glyph->glyphIndex = bitmap.glyphIndex;
            // Glyph metrics come from the outline metrics, not from the bitmap size, and are
            // truncated to whole pixels.
            glyph->width = Pixels(bitmap.metrics.width);
            glyph->height = Pixels(bitmap.metrics.height);
            glyph->advance = Pixels(bitmap.metrics.horiAdvance);
            glyph->bearingX = Pixels(bitmap.metrics.horiBearingX);
            glyph->bearingY = Pixels(bitmap.metrics.horiBearingY);

            std::uint64_t left = 0;
            // The first bitmap, or one that would pass the right edge, opens a new shelf at the
            // left. For example, at width 64, bitmaps 30, 30 and 10 wide put the third one on a
            // second shelf.
            if (index > 0 && previousRight + bitmap.bitmapWidth <= atlasWidth)
            {
                left = previousRight;
            }
            else
            {
                // The new shelf starts below everything packed so far.
                shelfTop = usedHeight;
            }
            const std::uint64_t bottom = shelfTop + bitmap.bitmapRows;
            if (bottom > usedHeight)
                usedHeight = bottom;
            previousRight = left + bitmap.bitmapWidth;

            // The cell spans left to right and top to bottom, measured from the top of the packed
            // area; FillAtlas flips it into the image.
            glyph->atlasLeft = static_cast<std::int32_t>(left);
            glyph->atlasRight = static_cast<std::int32_t>(previousRight);
            glyph->atlasTop = static_cast<std::int32_t>(shelfTop);
            glyph->atlasBottom = static_cast<std::int32_t>(bottom);
        }
        // No rows at all gives 0, which BuildAtlas treats as an atlas with nothing visible.
        return NextPowerOfTwo(usedHeight);
    }

    bool Font::FillAtlas(const GlyphBitmap* bitmaps, std::uint32_t count)
    {
        // Without a level 0 there is nothing to fill, and this is not treated as a failure.
        if (this->atlas.mipmaps.count == 0)
            return true;
        BraxImage::Mipmap& level = this->atlas.GetMipmap(0);
        const std::size_t width = level.width;
        const std::size_t height = level.height;
        // Zeroed, so RGB stays black and any pixel outside a cell stays fully transparent.
        std::uint8_t* pixels = static_cast<std::uint8_t*>(std::calloc(width * height, 4));
        if (pixels == nullptr)
            return false;

        for (std::uint32_t index = 0; index < count; ++index)
        {
            const GlyphBitmap& bitmap = bitmaps[index];
            const Glyph* glyph = GetGlyph(bitmap.characterCode);
            // A repeated key finds the later cell, and packing may have been
            // given a narrower width: only a bitmap that fills its cell inside
            // the image is written.
            if (glyph == nullptr || bitmap.pixels == nullptr
                || static_cast<std::uint32_t>(glyph->atlasRight - glyph->atlasLeft) != bitmap.bitmapWidth
                || static_cast<std::uint32_t>(glyph->atlasBottom - glyph->atlasTop) != bitmap.bitmapRows
                || glyph->atlasLeft < 0 || glyph->atlasTop < 0
                || static_cast<std::size_t>(glyph->atlasRight) > width || static_cast<std::size_t>(glyph->atlasBottom) > height)
                continue;
            // Cells are laid from the end of the image towards its start, each
            // glyph upright in memory order: the atlas is used bottom-up.
            for (std::uint32_t v = 0; v < bitmap.bitmapRows; ++v)
            {
                // For example, with height 64, atlasTop 0 and 10 rows, the cell fills image rows
                // 54 to 63, and bitmap row 0 lands in row 54.
                const std::size_t row = height - 1 - static_cast<std::size_t>(glyph->atlasTop) - v;
                const unsigned char* from = bitmap.pixels + static_cast<std::size_t>(bitmap.bitmapRows - 1 - v) * bitmap.bitmapWidth;
                std::uint8_t* to = pixels + (row * width + static_cast<std::size_t>(glyph->atlasLeft)) * 4;
                for (std::uint32_t column = 0; column < bitmap.bitmapWidth; ++column)
                {
                    const unsigned char coverage = from[column];
                    // Coverage is copied unchanged when the scale is exactly 1.
                    to[column * 4 + 3] = this->info.alphaScale == 1.0f ? coverage : ScaleCoverage(coverage, this->info.alphaScale);
                }
            }
        }

        // The old level data is freed and the calloc buffer becomes the level's data.
        level.FreeData();
        level.data = pixels;
        return true;
    }

    bool Font::BuildAtlas(const GlyphBitmap* bitmaps, std::uint32_t count)
    {
        const std::uint64_t width = GetAtlasWidth(bitmaps, count);
        // Packing is skipped when the width alone is already too large, so no glyphs are created
        // for an unusable atlas.
        const std::uint64_t height = width <= MaxAtlasSize ? PackGlyphs(bitmaps, count, width) : 0;
        if (width > MaxAtlasSize || height > MaxAtlasSize)
        {
            BraxCore::PostError("BraxType::Font::BuildAtlas() - Glyph atlas too large for %s.",
                this->info.path != nullptr ? this->info.path : "(no path)");
            // Any glyphs created by packing are dropped, because no image will hold their cells.
            DeleteGlyphs();
            return false;
        }
        // Glyphs made for zero-sized bitmaps are kept here; only the atlas is missing.
        if (width == 0 || height == 0)
        {
            BraxCore::PostError("BraxType::Font::BuildAtlas() - No visible glyphs in the character set of %s.",
                this->info.path != nullptr ? this->info.path : "(no path)");
            return false;
        }

        // Level 0 gets the dimensions and a null data pointer; FillAtlas then installs the pixels.
        this->atlas.SetData(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), BraxImage::ImageFormat_RGBA8, nullptr);
        if (this->atlas.mipmaps.count == 0 || !FillAtlas(bitmaps, count))
        {
            BraxCore::PostError("BraxType::Font::BuildAtlas() - Out of memory for a %u x %u glyph atlas.",
                static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
            // On failure the font keeps neither an atlas nor glyphs that point into one.
            this->atlas.ResetMipmaps(0);
            DeleteGlyphs();
            return false;
        }
        return true;
    }
}
