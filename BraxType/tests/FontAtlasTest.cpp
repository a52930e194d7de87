/*
 * Tests how Font packs glyph bitmaps into its atlas: the width GetAtlasWidth chooses, the shelf
 * placement of PackGlyphs, and the image BuildAtlas writes, with its row order, alpha scaling and
 * failures. MakeBitmaps gives each glyph a size and fills every pixel with the glyph's key, so an
 * atlas byte shows which glyph wrote it. CellOf reads a glyph's cell back for comparison.
 */
#include <BraxType/Font.h>

#include "ErrorCatcher.h"

#include <gtest/gtest.h>

#include <vector>

using namespace BraxType;

namespace
{
    // A glyph's key with its bitmap width and rows in pixels.
    struct Size { std::uint32_t key; std::uint32_t width; std::uint32_t rows; };

    // Synthetic glyph bitmaps: each pixel's coverage is its key, so that a
    // cell's content shows whose it is.
    std::vector<GlyphBitmap> MakeBitmaps(const std::vector<Size>& sizes)
    {
        std::vector<GlyphBitmap> bitmaps(sizes.size());
        for (std::size_t index = 0; index < sizes.size(); ++index)
        {
            bitmaps[index].characterCode = sizes[index].key;
            // Metrics are in 64ths of a pixel, so the size is shifted left by 6: a width of 10
            // becomes 640.
            bitmaps[index].metrics.width = static_cast<std::int64_t>(sizes[index].width) << 6;
            bitmaps[index].metrics.height = static_cast<std::int64_t>(sizes[index].rows) << 6;
            // An advance of 7 and 63/64 and a bearing of -65/64 show that both round down, to 7
            // and -2.
            bitmaps[index].metrics.horiAdvance = 7 * 64 + 63;
            bitmaps[index].metrics.horiBearingX = -65;
            EXPECT_TRUE(bitmaps[index].Allocate(sizes[index].width, sizes[index].rows));
            for (std::uint32_t byte = 0; byte < sizes[index].width * sizes[index].rows; ++byte)
                bitmaps[index].pixels[byte] = static_cast<unsigned char>(sizes[index].key);
        }
        return bitmaps;
    }

    struct Cell { std::int32_t left, top, right, bottom; };

    // After the failed expectation names the key, a missing glyph yields -1 in every field.
    Cell CellOf(const Font& font, std::uint32_t key)
    {
        const Glyph* glyph = font.GetGlyph(key);
        EXPECT_NE(glyph, nullptr) << key;
        if (glyph == nullptr)
            return {-1, -1, -1, -1};
        return {glyph->atlasLeft, glyph->atlasTop, glyph->atlasRight, glyph->atlasBottom};
    }

    bool operator==(const Cell& a, const Cell& b)
    {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }

    // Lets gtest print a Cell when an EXPECT_EQ fails.
    std::ostream& operator<<(std::ostream& out, const Cell& c)
    {
        return out << "(" << c.left << ", " << c.top << ") to (" << c.right << ", " << c.bottom << ")";
    }
}

TEST(FontAtlas, AtlasWidthIsAPowerOfTwoAtLeastTwiceTheRootOfTheWidthsAndTheWidest)
{
    struct Case { std::vector<Size> sizes; std::uint64_t width; };
    // For the first case, widths 10, 20 and 30 sum to 60. Twice the root of 60 is about 15.5, and
    // the widest glyph is 30, so the atlas width is 32. Glyphs with no width, or no glyphs at all,
    // give 0.
    const Case cases[] = {
        {{{'a', 10, 12}, {'b', 20, 14}, {'c', 30, 9}}, 32},
        {{{'a', 16, 1}}, 16},
        {{{'a', 1, 1}}, 2},
        {{{'a', 17, 1}, {'b', 3, 1}}, 32},
        {{{'a', 100, 1}, {'b', 100, 1}, {'c', 100, 1}, {'d', 100, 1}}, 128},
        {{{' ', 0, 0}}, 0},
        {{}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.sizes.size() << " glyphs, width " << c.width);
        std::vector<GlyphBitmap> bitmaps = MakeBitmaps(c.sizes);
        EXPECT_EQ(Font::GetAtlasWidth(bitmaps.data(), static_cast<std::uint32_t>(bitmaps.size())), c.width);
    }
}

TEST(FontAtlas, ShelvesFillLeftToRightAndOpenAtTheUsedHeight)
{
    Font font;
    std::vector<GlyphBitmap> bitmaps = MakeBitmaps({{'a', 10, 12}, {'b', 20, 14}, {'c', 30, 9}, {'d', 2, 20}, {'e', 32, 1}});
    // With width 32, a and b share the first shelf (10 + 20). c does not fit beside them (30 + 30
    // > 32), so it opens a shelf at 14, b's height. The returned 64 covers the used height of 35.
    EXPECT_EQ(font.PackGlyphs(bitmaps.data(), 5, 32), 64u);
    EXPECT_EQ(CellOf(font, 'a'), (Cell{0, 0, 10, 12}));
    EXPECT_EQ(CellOf(font, 'b'), (Cell{10, 0, 30, 14}));
    EXPECT_EQ(CellOf(font, 'c'), (Cell{0, 14, 30, 23}));
    // 30 + 2 is not above 32: it stays on the shelf and raises the used height.
    EXPECT_EQ(CellOf(font, 'd'), (Cell{30, 14, 32, 34}));
    // e is as wide as the atlas, so it opens a shelf at 34, the height d raised the shelf to.
    EXPECT_EQ(CellOf(font, 'e'), (Cell{0, 34, 32, 35}));

    const Glyph* a = font.GetGlyph('a');
    EXPECT_EQ(a->width, 10);
    EXPECT_EQ(a->height, 12);
    EXPECT_EQ(a->advance, 7);
    EXPECT_EQ(a->bearingX, -2);
    EXPECT_EQ(font.GetGlyph('z'), nullptr);
}

TEST(FontAtlas, BlankGlyphsGetRecordsButNoAtlas)
{
    ErrorCatcher errors;
    Font font;
    std::vector<GlyphBitmap> bitmaps = MakeBitmaps({{' ', 0, 0}, {'\t', 0, 5}});
    // Glyphs with no pixels still get records, but with nothing to pack BuildAtlas fails and posts
    // one error.
    EXPECT_FALSE(font.BuildAtlas(bitmaps.data(), 2));
    EXPECT_EQ(font.atlas.mipmaps.count, 0u);
    EXPECT_NE(font.GetGlyph(' '), nullptr);
    EXPECT_NE(font.GetGlyph('\t'), nullptr);
    EXPECT_EQ(errors.messages.size(), 1u);

    Font empty;
    // No bitmaps at all fails as well.
    EXPECT_FALSE(empty.BuildAtlas(nullptr, 0));
    EXPECT_EQ(empty.atlas.mipmaps.count, 0u);
}

TEST(FontAtlas, CellsArePlacedFromTheEndOfTheImageEachGlyphUpright)
{
    Font font;
    std::vector<GlyphBitmap> bitmaps = MakeBitmaps({{'a', 2, 3}, {'b', 1, 1}});
    // Give a's rows distinct values: 10, 20, 30 from its first row down.
    for (std::uint32_t row = 0; row < 3; ++row)
        for (std::uint32_t column = 0; column < 2; ++column)
            bitmaps[0].pixels[row * 2 + column] = static_cast<unsigned char>(10 * (row + 1));
    ASSERT_TRUE(font.BuildAtlas(bitmaps.data(), 2));

    const BraxImage::Mipmap& level = font.atlas.GetMipmap(0);
    EXPECT_EQ(level.format, BraxImage::ImageFormat_RGBA8);
    // W = 2 (twice the root of 3, and a's width); b opens a shelf at 3: H = 4.
    ASSERT_EQ(level.width, 2u);
    ASSERT_EQ(level.height, 4u);
    ASSERT_NE(level.data, nullptr);
    // Only level 0 holds data; every other mipmap level has none.
    for (std::uint32_t index = 1; index < font.atlas.mipmaps.count; ++index)
        EXPECT_EQ(font.atlas.GetMipmap(index).data, nullptr);

    // Alpha is the fourth byte of each RGBA pixel.
    auto alpha = [&](std::uint32_t x, std::uint32_t y) { return level.data[(y * level.width + x) * 4 + 3]; };
    // a's cell is rows 0 to 2 in packing order: memory rows 3, 2 and 1, its
    // first row in the lowest (1); b's cell, row 3 in packing order, is memory row 0.
    EXPECT_EQ(alpha(0, 1), 10);
    EXPECT_EQ(alpha(1, 2), 20);
    EXPECT_EQ(alpha(0, 3), 30);
    EXPECT_EQ(alpha(0, 0), 'b');
    EXPECT_EQ(alpha(1, 0), 0);
    // All eight pixels keep 0 in their colour channels; only alpha carries coverage.
    for (std::uint32_t pixel = 0; pixel < 8; ++pixel)
    {
        EXPECT_EQ(level.data[pixel * 4 + 0], 0);
        EXPECT_EQ(level.data[pixel * 4 + 1], 0);
        EXPECT_EQ(level.data[pixel * 4 + 2], 0);
    }
}

TEST(FontAtlas, AlphaScaleMultipliesCoverageAndSaturates)
{
    struct Case { float scale; unsigned char coverage; unsigned char alpha; };
    // 2 × 200 = 400 saturates to 255, 0.5 × 255 = 127.5 gives 127, and a negative scale gives 0.
    const Case cases[] = {
        {2.0f, 100, 200}, {2.0f, 200, 255}, {1.0f, 200, 200}, {1.0f, 255, 255},
        {0.5f, 255, 127}, {-1.0f, 100, 0}, {1e30f, 1, 255},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.scale << " x " << int(c.coverage));
        Font font;
        font.info.alphaScale = c.scale;
        std::vector<GlyphBitmap> bitmaps = MakeBitmaps({{c.coverage, 1, 1}});
        ASSERT_TRUE(font.BuildAtlas(bitmaps.data(), 1));
        EXPECT_EQ(font.atlas.GetMipmap(0).data[3], c.alpha);
    }
}

TEST(FontAtlas, ARepeatedCharacterIsFoundAsTheLaterGlyph)
{
    Font font;
    std::vector<GlyphBitmap> bitmaps = MakeBitmaps({{'a', 4, 4}, {'b', 1, 1}, {'a', 2, 2}});
    ASSERT_TRUE(font.BuildAtlas(bitmaps.data(), 3));
    // Two glyph records remain, and a's record holds the cell of the third bitmap, not the first.
    EXPECT_EQ(font.glyphs.count, 2u);
    EXPECT_EQ(CellOf(font, 'a'), (Cell{1, 4, 3, 6}));
}

TEST(FontAtlas, AnAtlasTooLargeIsAFailedFont)
{
    ErrorCatcher errors;
    Font font;
    std::vector<GlyphBitmap> bitmaps(2);
    for (GlyphBitmap& bitmap : bitmaps)
    {
        // Keys 0 and 1 come from each bitmap's position in the vector, and no pixels are
        // allocated.
        bitmap.characterCode = static_cast<std::uint32_t>(&bitmap - bitmaps.data());
        bitmap.bitmapWidth = 8;
        bitmap.bitmapRows = static_cast<std::uint32_t>(Font::MaxAtlasSize);
    }
    // The width is 8 (twice the root of 16, which is also the widest), so the second glyph opens a
    // shelf at MaxAtlasSize and the height passes the limit; no glyph record or atlas is kept.
    EXPECT_FALSE(font.BuildAtlas(bitmaps.data(), 2));
    EXPECT_EQ(font.atlas.mipmaps.count, 0u);
    EXPECT_EQ(font.glyphs.count, 0u);
    EXPECT_EQ(errors.messages.size(), 1u);
}
