/*
 * Runs Font end to end against FreeType. It covers building from a FontInfo request, the glyph map
 * and its RGBA atlas, size and resolution arithmetic, metrics and kerning, and the ways a build
 * can fail. Each test builds a Font and reads its public fields directly. ErrorCatcher collects
 * reported messages, and FreeTypeLibraryCount shows that the shared FreeType library exists
 * exactly while a Font that loaded a face is alive. A failed build must still leave a usable Font:
 * no atlas, zero kerning, a line height of at least 0 and exactly one error message.
 */
#include <BraxType/Font.h>
#include <BraxType/FreeTypeLibrary.h>

#include "ErrorCatcher.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <string>

using namespace BraxType;

namespace
{
    // Every test below that expects a face needs this file to be installed.
    const char* const DejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    // A bitmap font of one 8-pixel strike: FreeType gives it no em square.
    const char* const BitmapFont =
        "STARTFONT 2.1\n"
        "FONT -test-fixed-medium-r-normal--8-80-75-75-c-80-iso10646-1\n"
        "SIZE 8 75 75\n"
        "FONTBOUNDINGBOX 8 8 0 0\n"
        "STARTPROPERTIES 2\n"
        "FONT_ASCENT 8\n"
        "FONT_DESCENT 0\n"
        "ENDPROPERTIES\n"
        "CHARS 1\n"
        "STARTCHAR A\n"
        "ENCODING 65\n"
        "SWIDTH 500 0\n"
        "DWIDTH 8 0\n"
        "BBX 8 8 0 0\n"
        "BITMAP\n"
        "FF\n81\n81\n81\n81\n81\n81\nFF\n"
        "ENDCHAR\n"
        "ENDFONT\n";

    // Tests half-open rectangles, so two cells that only share an edge do not count as
    // overlapping: one ending at atlasRight 10 and the next starting at atlasLeft 10 pass.
    bool Overlap(const Glyph& a, const Glyph& b)
    {
        return a.atlasLeft < b.atlasRight && b.atlasLeft < a.atlasRight
            && a.atlasTop < b.atlasBottom && b.atlasTop < a.atlasBottom;
    }

    // value & (value - 1) clears the lowest set bit, so it is 0 only when one bit is set: 8 & 7 is
    // 0, but 12 & 11 is 8. Zero is ruled out separately because 0 & (0 - 1) is also 0.
    bool IsPowerOfTwo(std::uint32_t value) { return value != 0 && (value & (value - 1)) == 0; }
}

TEST(Font, DejaVuSansRendersTheDefaultSetIntoOneAtlas)
{
    ErrorCatcher errors;
    FontInfo request;
    request.path = DejaVuSans;
    {
        Font font(request);
        // One live Font holds one reference to the shared library.
        EXPECT_EQ(FreeTypeLibraryCount, 1);
        EXPECT_NE(FreeTypeLibrary, nullptr);
        ASSERT_NE(font.face, nullptr);
        // With resolutions given, the Font keeps the request as it came; SizesAndResolutions shows
        // when it differs.
        EXPECT_TRUE(font.info == request);

        EXPECT_EQ(font.glyphs.count, 95u);
        const Glyph* space = font.GetGlyph(0x20);
        ASSERT_NE(space, nullptr);
        EXPECT_GT(space->advance, 0);

        ASSERT_GE(font.atlas.mipmaps.count, 1u);
        const BraxImage::Mipmap& level = font.atlas.GetMipmap(0);
        EXPECT_EQ(level.format, BraxImage::ImageFormat_RGBA8);
        EXPECT_TRUE(IsPowerOfTwo(level.width));
        EXPECT_TRUE(IsPowerOfTwo(level.height));
        ASSERT_NE(level.data, nullptr);

        // The colour channels must be zero everywhere because coverage lives only in alpha; more
        // than 500 covered pixels shows the glyphs were really drawn.
        std::uint32_t covered = 0;
        for (std::uint32_t pixel = 0; pixel < level.width * level.height; ++pixel)
        {
            EXPECT_EQ(level.data[pixel * 4] | level.data[pixel * 4 + 1] | level.data[pixel * 4 + 2], 0);
            covered += level.data[pixel * 4 + 3] != 0;
        }
        EXPECT_GT(covered, 500u);

        for (std::uint32_t i = 0; i < font.glyphs.count; ++i)
        {
            // The map's buffer holds key/value entries keyed by code point, and the key is traced
            // so a failure names the character.
            const Glyph& glyph = *font.glyphs.buffer[i]->value;
            SCOPED_TRACE(font.glyphs.buffer[i]->key);
            // Glyph index 0 is FreeType's missing-glyph index, so each character of the set must
            // map to a real glyph.
            EXPECT_NE(glyph.glyphIndex, 0u);
            EXPECT_GE(glyph.atlasLeft, 0);
            EXPECT_LE(glyph.atlasRight, static_cast<std::int32_t>(level.width));
            EXPECT_LE(glyph.atlasBottom, static_cast<std::int32_t>(level.height));
            // Each pair is compared once, with j starting after i.
            for (std::uint32_t j = i + 1; j < font.glyphs.count; ++j)
                EXPECT_FALSE(Overlap(glyph, *font.glyphs.buffer[j]->value)) << font.glyphs.buffer[j]->key;
        }

        // LCD cells hold three coverage values per pixel column.
        const Glyph* m = font.GetGlyph('M');
        ASSERT_NE(m, nullptr);
        EXPECT_GE(m->atlasRight - m->atlasLeft, 3 * m->width);

        EXPECT_GT(font.GetAscent(), 0);
        EXPECT_GT(font.GetLineHeight(), font.GetAscent());
        // A and V may kern together or not at all, but never apart.
        EXPECT_LE(font.GetKerning(font.GetGlyph('A'), font.GetGlyph('V')), 0);
        // A null left glyph gives 0 instead of a lookup.
        EXPECT_EQ(font.GetKerning(nullptr, m), 0);
    }
    // Destroying the last Font that holds the library releases it and resets the pointer.
    EXPECT_EQ(FreeTypeLibraryCount, 0);
    EXPECT_EQ(FreeTypeLibrary, nullptr);
    EXPECT_TRUE(errors.messages.empty());
}

TEST(Font, NormalRenderingGivesOneCoverageValuePerPixel)
{
    FontInfo request;
    request.path = DejaVuSans;
    // Options of 0 turn off the LCD cells of the default request, so a cell needs about one column
    // per pixel; the 2 extra columns give some slack.
    request.options = 0;
    request.characters = "M";
    Font font(request);
    const Glyph* m = font.GetGlyph('M');
    ASSERT_NE(m, nullptr);
    EXPECT_LE(m->atlasRight - m->atlasLeft, m->width + 2);
}

TEST(Font, CharactersAreReadAsUTF8)
{
    FontInfo request;
    request.path = DejaVuSans;
    // Two multi-byte sequences and one ASCII byte must give three glyphs keyed by code point, not
    // one per byte. The literal is split so that 'a' is not read as a further hex digit of the
    // \xAC escape.
    request.characters = "\xC3\xA9\xE2\x82\xAC" "a";
    Font font(request);
    EXPECT_EQ(font.glyphs.count, 3u);
    for (std::uint32_t key : {0xE9u, 0x20ACu, 0x61u})
    {
        const Glyph* glyph = font.GetGlyph(key);
        ASSERT_NE(glyph, nullptr) << key;
        EXPECT_NE(glyph->glyphIndex, 0u) << key;
    }
}

TEST(Font, SizesAndResolutions)
{
    struct Case { float points; float pixels; std::uint32_t dpiX, dpiY; std::uint32_t expectedDpiX, expectedDpiY; unsigned ppem; };
    // Points become pixels as points * dpi / 72. For 10 pt: 96 dpi gives 13.3 and stores 13 pixels
    // per em, 120 dpi gives 16.7 and stores 17, and 144 dpi gives exactly 20. A zero resolution
    // takes the other axis's value, and two zeros fall back to 72, where 12 pt is 12 pixels. With
    // points at 0, the pixel size 13.7 gives 13.
    const Case cases[] = {
        {10.0f, 0.0f, 96, 96, 96, 96, 13},
        {10.0f, 0.0f, 0, 120, 120, 120, 17},
        {10.0f, 0.0f, 144, 0, 144, 144, 20},
        {12.0f, 0.0f, 0, 0, 72, 72, 12},
        {0.0f, 13.7f, 96, 96, 96, 96, 13},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.points << "pt " << c.pixels << "px " << c.dpiX << "x" << c.dpiY);
        FontInfo request;
        request.path = DejaVuSans;
        request.characters = "x";
        request.sizeInPoints = c.points;
        request.sizeInPixels = c.pixels;
        request.dpiX = c.dpiX;
        request.dpiY = c.dpiY;
        Font font(request);
        ASSERT_NE(font.face, nullptr);
        EXPECT_EQ(font.info.dpiX, c.expectedDpiX);
        EXPECT_EQ(font.info.dpiY, c.expectedDpiY);
        EXPECT_EQ(font.face->size->metrics.y_ppem, c.ppem);
        // The stored info equals the request only when no resolution had to be filled in.
        EXPECT_EQ(font.info == request, c.dpiX != 0 && c.dpiY != 0);
    }
}

TEST(Font, AFontThatCannotBeBuiltHasNoAtlasAndReportsOnce)
{
    // Holds the two written files until the test ends.
    TemporaryFolder folder;
    const std::string notAFont = folder.Write("notes.ttf", "not a font");
    const std::string bitmapFont = folder.Write("fixed.bdf", BitmapFont);

    struct Case { const char* name; const char* path; const char* characters; float points; float pixels; bool hasFace; };
    // The first three cases fail before any face exists; the rest load a face and fail later. The
    // blank set keeps its space glyph but still has no atlas.
    const Case cases[] = {
        {"missing file", "/nonexistent/font.ttf", nullptr, 10.0f, 0.0f, false},
        {"no path", nullptr, nullptr, 10.0f, 0.0f, false},
        {"not a font", notAFont.c_str(), nullptr, 10.0f, 0.0f, false},
        {"blank characters", DejaVuSans, " ", 10.0f, 0.0f, true},
        {"empty character set", DejaVuSans, "", 10.0f, 0.0f, true},
        {"too many points", DejaVuSans, nullptr, 1e6f, 0.0f, true},
        {"too many pixels", DejaVuSans, nullptr, 0.0f, 5000.0f, true},
        {"negative pixels", DejaVuSans, nullptr, 0.0f, -5.0f, true},
        {"NaN pixels", DejaVuSans, nullptr, std::nanf(""), std::nanf(""), true},
        {"infinite points", DejaVuSans, nullptr, INFINITY, 0.0f, true},
        {"bitmap face without an em square", bitmapFont.c_str(), nullptr, 0.0f, 8.0f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ErrorCatcher errors;
        FontInfo request;
        request.path = c.path;
        // Null leaves the request's default character set in place.
        if (c.characters != nullptr)
            request.characters = c.characters;
        request.sizeInPoints = c.points;
        request.sizeInPixels = c.pixels;
        {
            Font font(request);
            EXPECT_EQ(font.face != nullptr, c.hasFace);
            EXPECT_EQ(font.atlas.mipmaps.count, 0u);
            EXPECT_EQ(font.atlas.GetWidth(), 0u);
            EXPECT_GE(font.GetLineHeight(), 0);
            EXPECT_EQ(font.GetKerning(font.GetGlyph('A'), font.GetGlyph('V')), 0);
            // A blank set still maps its space even without an atlas; every other failure leaves
            // the map empty.
            if (c.characters != nullptr && c.characters[0] == ' ')
                EXPECT_NE(font.GetGlyph(' '), nullptr);
            else
                EXPECT_EQ(font.glyphs.count, 0u);
            // A Font holds the library even when its build failed, until it is destroyed.
            EXPECT_EQ(FreeTypeLibraryCount, 1);
        }
        // The getters called above add no messages of their own, so one failure reports exactly
        // once.
        EXPECT_EQ(errors.messages.size(), 1u);
        EXPECT_EQ(FreeTypeLibraryCount, 0);
    }
}

TEST(Font, TheDefaultFontIsEmptyAndUncounted)
{
    // A default-constructed Font touches no FreeType state at all.
    Font font;
    EXPECT_EQ(font.face, nullptr);
    EXPECT_EQ(font.glyphs.count, 0u);
    EXPECT_EQ(font.atlas.mipmaps.count, 0u);
    EXPECT_EQ(font.GetLineHeight(), 0);
    EXPECT_EQ(font.GetAscent(), 0);
    EXPECT_EQ(font.GetGlyph('a'), nullptr);
    EXPECT_EQ(FreeTypeLibraryCount, 0);
}
