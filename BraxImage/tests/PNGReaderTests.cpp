/*
 * Tests PNGReader on files written by the fixture into the test's directory. The cases cover every
 * colour type and bit depth decoded to 8-bit R, RGB or RGBA, interlaced rows and bottom-up rows,
 * and damaged or non-PNG files that must fail with error text. Decode calls the reader in the
 * order it needs: signature, then header, then rows into a buffer of RowBytes times Height.
 */
#include "FileTest.h"
#include "PNGFixture.h"
#include "PNGReader.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <vector>

using namespace BraxImage;

namespace
{
    struct Decoded
    {
        bool ok;
        uint32_t width;
        uint32_t height;
        ImageFormat format;
        std::vector<uint8_t> pixels;
    };

    // ok stays false when the file will not open, or when any step fails. The later steps run only
    // after the earlier ones succeed.
    Decoded Decode(const std::string& path, bool flip = false)
    {
        Decoded decoded{false, 0, 0, ImageFormat_None, {}};
        FILE* file = std::fopen(path.c_str(), "rb");
        if (file == nullptr)
            return decoded;
        PNGReader reader(file);
        if (reader.ReadSignature() && reader.ReadHeader())
        {
            decoded.width = reader.Width();
            decoded.height = reader.Height();
            decoded.format = reader.Format();
            decoded.pixels.resize(reader.RowBytes() * reader.Height());
            decoded.ok = reader.ReadRows(decoded.pixels.data(), flip);
        }
        if (!decoded.ok)
        {
            // Every failure after the file opens must come with a message. A file that fails to
            // open returns earlier and skips this check.
            EXPECT_STRNE(reader.ErrorText(), "");
        }
        std::fclose(file);
        return decoded;
    }

    // Builds an uninterlaced file of any colour type and bit depth. Palette and transparency are
    // left for the caller to add.
    PNGFixture::Description Layout(uint32_t width, uint32_t height, int colourType, int bitDepth,
                                   std::vector<uint8_t> rows)
    {
        return PNGFixture::Description{width, height, colourType, bitDepth, false, std::move(rows), {}, {}};
    }
}

using PNGReaderTest = FileTest;

// The expected pixels follow from the inputs. The indices {2,0,1} over red, green and blue give
// blue, red, green. tRNS {128,255,0} gives each palette entry its own alpha. The 2-bit byte
// 0b10000100 reads as 2, 0, 1 plus padding. Grey at 1, 2 or 4 bits is scaled by 255, 85 or 17, so
// 0x1F gives 17 and 255. 16-bit samples keep their high byte. Grey with alpha repeats the grey
// into R, G and B.
TEST_F(PNGReaderTest, ConvertsEveryLayoutToEightBits)
{
    struct Case
    {
        const char* name;
        PNGFixture::Description file;
        ImageFormat format;
        std::vector<uint8_t> pixels;
    };
    PNGFixture::Description palette = Layout(3, 1, PNG_COLOR_TYPE_PALETTE, 8, {2, 0, 1});
    palette.palette = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    PNGFixture::Description paletteWithAlpha = palette;
    paletteWithAlpha.transparency = {128, 255, 0};
    PNGFixture::Description lowPalette = Layout(3, 1, PNG_COLOR_TYPE_PALETTE, 2, {0b10000100});
    lowPalette.palette = palette.palette;
    const Case cases[] = {
        {"RGB", PNGFixture::EightBit(3, 2, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}),
         ImageFormat_RGB8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
        {"RGBA", PNGFixture::EightBit(1, 2, 4, {1, 2, 3, 4, 5, 6, 7, 8}), ImageFormat_RGBA8, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"grey", PNGFixture::EightBit(3, 1, 1, {0, 128, 255}), ImageFormat_R8, {0, 128, 255}},
        {"grey with alpha", PNGFixture::EightBit(2, 1, 2, {10, 20, 30, 40}), ImageFormat_RGBA8,
         {10, 10, 10, 20, 30, 30, 30, 40}},
        {"palette", palette, ImageFormat_RGB8, {0, 0, 255, 255, 0, 0, 0, 255, 0}},
        {"palette with alpha", paletteWithAlpha, ImageFormat_RGBA8, {0, 0, 255, 0, 255, 0, 0, 128, 0, 255, 0, 255}},
        {"2-bit palette", lowPalette, ImageFormat_RGB8, {0, 0, 255, 255, 0, 0, 0, 255, 0}},
        {"1-bit grey", Layout(3, 1, PNG_COLOR_TYPE_GRAY, 1, {0b10100000}), ImageFormat_R8, {255, 0, 255}},
        {"2-bit grey", Layout(4, 1, PNG_COLOR_TYPE_GRAY, 2, {0b00011011}), ImageFormat_R8, {0, 85, 170, 255}},
        {"4-bit grey", Layout(2, 1, PNG_COLOR_TYPE_GRAY, 4, {0x1F}), ImageFormat_R8, {17, 255}},
        {"16-bit RGB", Layout(1, 1, PNG_COLOR_TYPE_RGB, 16, {0x12, 0x12, 0xAB, 0xAB, 0xFF, 0xFF}), ImageFormat_RGB8,
         {0x12, 0xAB, 0xFF}},
        {"16-bit grey with alpha", Layout(1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 16, {0x40, 0x40, 0x80, 0x80}),
         ImageFormat_RGBA8, {0x40, 0x40, 0x40, 0x80}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Every case reuses one path, and the next write replaces the previous file.
        const std::string path = PathOf("case.png");
        ASSERT_TRUE(PNGFixture::Write(path, c.file));
        Decoded decoded = Decode(path);
        ASSERT_TRUE(decoded.ok);
        EXPECT_EQ(decoded.width, c.file.width);
        EXPECT_EQ(decoded.height, c.file.height);
        EXPECT_EQ(decoded.format, c.format);
        EXPECT_EQ(decoded.pixels, c.pixels);
    }
}

TEST_F(PNGReaderTest, InterlacedAndFlippedRows)
{
    // 9 x 7 RGB covers every pass of the interlacing, including partial blocks.
    std::vector<uint8_t> rows;
    for (uint32_t i = 0; i < 9 * 7 * 3; ++i)
        rows.push_back(static_cast<uint8_t>(i * 7));
    PNGFixture::Description interlaced = PNGFixture::EightBit(9, 7, 3, rows);
    interlaced.interlaced = true;
    ASSERT_TRUE(PNGFixture::Write(PathOf("interlaced.png"), interlaced));
    Decoded decoded = Decode(PathOf("interlaced.png"));
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.pixels, rows);

    // With flip set, source row r must land at row 6 - r.
    Decoded flipped = Decode(PathOf("interlaced.png"), true);
    ASSERT_TRUE(flipped.ok);
    // 9 pixels times 3 channels gives 27 bytes per row.
    const size_t rowBytes = 9 * 3;
    for (size_t row = 0; row < 7; ++row)
        EXPECT_TRUE(std::equal(rows.begin() + row * rowBytes, rows.begin() + (row + 1) * rowBytes,
                               flipped.pixels.begin() + (6 - row) * rowBytes))
            << "row " << row;
}

TEST_F(PNGReaderTest, DamagedFilesFailWithAReason)
{
    std::vector<uint8_t> rows(64 * 64 * 3);
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = static_cast<uint8_t>(i * 31 + i / 7);
    ASSERT_TRUE(PNGFixture::Write(PathOf("whole.png"), PNGFixture::EightBit(64, 64, 3, rows)));
    std::vector<uint8_t> whole = PNGFixture::ReadBytes(PathOf("whole.png"));
    // Checks that the file is long enough for the cuts below to fall inside it.
    ASSERT_GT(whole.size(), 100u);

    std::vector<uint8_t> truncated(whole.begin(), whole.begin() + whole.size() / 2);
    ASSERT_TRUE(PNGFixture::WriteBytes(PathOf("truncated.png"), truncated));
    EXPECT_FALSE(Decode(PathOf("truncated.png")).ok);

    // 20 bytes keeps the 8-byte signature and the header chunk's length and type, but cuts off
    // part of its data.
    std::vector<uint8_t> headerCut(whole.begin(), whole.begin() + 20);
    ASSERT_TRUE(PNGFixture::WriteBytes(PathOf("header-cut.png"), headerCut));
    EXPECT_FALSE(Decode(PathOf("header-cut.png")).ok);

    std::vector<uint8_t> badChecksum = whole;
    badChecksum[29] ^= 0xFF;  // inside the header chunk's CRC
    ASSERT_TRUE(PNGFixture::WriteBytes(PathOf("bad-crc.png"), badChecksum));
    EXPECT_FALSE(Decode(PathOf("bad-crc.png")).ok);

    // Text and an empty file both have no PNG signature.
    ASSERT_TRUE(PNGFixture::WriteBytes(PathOf("text.png"), {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}));
    EXPECT_FALSE(Decode(PathOf("text.png")).ok);
    ASSERT_TRUE(PNGFixture::WriteBytes(PathOf("empty.png"), {}));
    EXPECT_FALSE(Decode(PathOf("empty.png")).ok);
}
