/*
 * Tests Image level chains. The cases cover the number of levels for a size, SetData copying level
 * 0 and sizing the chain, GenerateMipmaps filling only the levels without pixels, empty and
 * oversized inputs, Flip, and GetValidMipmapRange. RecordingImage collects one event per level
 * changed or deleted, and TakeEvents returns the events gathered since its last call, which lets
 * each step check exactly what it reported.
 */
#include "RecordingImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace BraxImage;

namespace
{
    typedef std::vector<std::string> Events;

    // Copies a level's pixels, sized by GetDataSize, or returns an empty vector when the level has
    // no buffer.
    std::vector<uint8_t> Pixels(const Mipmap& level)
    {
        size_t size = 0;
        EXPECT_TRUE(level.GetDataSize(size));
        if (level.data == nullptr)
            return {};
        return std::vector<uint8_t>(level.data, level.data + size);
    }

    std::vector<uint8_t> Sequence(size_t size)
    {
        std::vector<uint8_t> values(size);
        for (size_t i = 0; i < size; ++i)
            values[i] = static_cast<uint8_t>(i * 13 + 5);
        return values;
    }
}

TEST(Image, MipmapCountOfAFullChain)
{
    // The count is floor(log2 n) + 1, with 0 counting as one level. For example, 256 gives 9, 8192
    // = 2^13 gives 14, and 0xFFFFFFFF gives 32.
    const uint32_t cases[][2] = {{0, 1}, {1, 1}, {2, 2}, {3, 2}, {256, 9}, {8192, 14}, {32768, 16}, {0xFFFFFFFF, 32}};
    for (const auto& c : cases)
        EXPECT_EQ(Image::GetMipmapCount(c[0]), c[1]) << c[0];

    Image image;
    // Null pixels still build the full chain of sizes, but no buffer is allocated for the 8192 x
    // 8192 level.
    EXPECT_TRUE(image.SetData(8192, 8192, ImageFormat_RGBA8, nullptr));
    EXPECT_EQ(image.mipmaps.count, 14u);
    EXPECT_EQ(image.GetMipmap(0).data, nullptr);
}

TEST(Image, SetDataThenGenerateMipmaps)
{
    RecordingImage image;
    std::vector<uint8_t> pixels = Sequence(4 * 4 * 4);
    // A 4 x 4 image gives the chain 4, 2, 1, so 3 levels. Only level 0 gets pixels and an event.
    ASSERT_TRUE(image.SetData(4, 4, ImageFormat_RGBA8, pixels.data()));
    EXPECT_EQ(image.TakeEvents(), Events({"changed 0"}));
    EXPECT_EQ(image.format, ImageFormat_RGBA8);
    ASSERT_EQ(image.mipmaps.count, 3u);
    // SetData copies the pixels, so the caller keeps its own buffer.
    EXPECT_NE(image.GetMipmap(0).data, pixels.data());
    EXPECT_EQ(Pixels(image.GetMipmap(0)), pixels);
    for (uint32_t index : {1u, 2u})
    {
        EXPECT_TRUE(image.GetMipmap(index).IsEmpty());
        EXPECT_EQ(image.GetMipmap(index).data, nullptr);
    }

    ASSERT_TRUE(image.GenerateMipmaps());
    // GenerateMipmaps reports each level it fills, in order from level 1 up.
    EXPECT_EQ(image.TakeEvents(), Events({"changed 1", "changed 2"}));
    const Mipmap& half = image.GetMipmap(1);
    EXPECT_EQ(half.format, ImageFormat_RGBA8);
    EXPECT_EQ(half.width, 2u);
    EXPECT_EQ(half.height, 2u);
    // Byte (x, y, c) of level 0 is ((4y + x) * 4 + c) * 13 + 5 taken modulo 256.
    std::vector<uint8_t> expected;
    for (uint32_t y = 0; y < 2; ++y)
        for (uint32_t x = 0; x < 2; ++x)
            for (uint32_t c = 0; c < 4; ++c)
            {
                unsigned sum = 0;
                for (uint32_t dy = 0; dy < 2; ++dy)
                    for (uint32_t dx = 0; dx < 2; ++dx)
                        sum += pixels[((2 * y + dy) * 4 + 2 * x + dx) * 4 + c];
                expected.push_back(static_cast<uint8_t>(sum / 4));
            }
    EXPECT_EQ(Pixels(half), expected);
    EXPECT_EQ(image.GetMipmap(2).width, 1u);
    EXPECT_EQ(image.GetMipmap(2).height, 1u);
    ASSERT_NE(image.GetMipmap(2).data, nullptr);
}

TEST(Image, LevelChainsOfWideImages)
{
    struct Case
    {
        uint32_t width;
        uint32_t height;
        std::vector<std::pair<uint32_t, uint32_t>> levels;
    };
    // Once the short side reaches 1 it stays there while the long side keeps halving. So 256 x 64
    // ends 4x1, 2x1, 1x1, and the level count follows the longer side: 256 gives 9 levels.
    const Case cases[] = {
        {256, 64, {{256, 64}, {128, 32}, {64, 16}, {32, 8}, {16, 4}, {8, 2}, {4, 1}, {2, 1}, {1, 1}}},
        {1, 5, {{1, 5}, {1, 2}, {1, 1}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.width);
        Image image;
        std::vector<uint8_t> pixels = Sequence(static_cast<size_t>(c.width) * c.height * 4);
        ASSERT_TRUE(image.SetData(c.width, c.height, ImageFormat_RGBA8, pixels.data()));
        ASSERT_TRUE(image.GenerateMipmaps());
        ASSERT_EQ(image.mipmaps.count, c.levels.size());
        for (uint32_t index = 0; index < image.mipmaps.count; ++index)
        {
            EXPECT_EQ(image.GetMipmap(index).width, c.levels[index].first) << index;
            EXPECT_EQ(image.GetMipmap(index).height, c.levels[index].second) << index;
            EXPECT_NE(image.GetMipmap(index).data, nullptr) << index;
        }
    }

    // 32768 x 1 goes through 16 levels of single rows, each read within its own buffer.
    Image row;
    std::vector<uint8_t> pixels(32768);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = i % 2 == 0 ? 100 : 200;
    ASSERT_TRUE(row.SetData(32768, 1, ImageFormat_R8, pixels.data()));
    ASSERT_EQ(row.mipmaps.count, 16u);
    ASSERT_TRUE(row.GenerateMipmaps());
    EXPECT_EQ(row.GetMipmap(14).width, 2u);
    EXPECT_EQ(row.GetMipmap(15).width, 1u);
    EXPECT_EQ(row.GetMipmap(15).height, 1u);
    EXPECT_EQ(Pixels(row.GetMipmap(15)), std::vector<uint8_t>{150});
}

TEST(Image, GenerateMipmapsKeepsFilledLevelsAndUnfilteredFormats)
{
    RecordingImage image;
    std::vector<uint8_t> pixels(4 * 4, 8);
    ASSERT_TRUE(image.SetData(4, 4, ImageFormat_R8, pixels.data()));
    // Level 2 is filled by hand, so GenerateMipmaps fills only level 1 and leaves the 42 as it is
    // instead of recomputing it from level 1.
    Mipmap& last = image.GetMipmap(2);
    last.format = ImageFormat_R8;
    last.width = 1;
    last.height = 1;
    // The buffer comes from std::malloc because Mipmap frees its data with std::free.
    last.data = static_cast<uint8_t*>(std::malloc(1));
    last.data[0] = 42;
    image.TakeEvents();
    ASSERT_TRUE(image.GenerateMipmaps());
    EXPECT_EQ(image.TakeEvents(), Events({"changed 1"}));
    EXPECT_EQ(Pixels(image.GetMipmap(1)), std::vector<uint8_t>(4, 8));
    EXPECT_EQ(Pixels(image.GetMipmap(2)), std::vector<uint8_t>{42});

    // Depth has no filter: the levels get their size and a cleared buffer.
    std::vector<uint8_t> depth(4 * 4 * 3, 0xAB);
    ASSERT_TRUE(image.SetData(4, 4, ImageFormat_Depth24, depth.data()));
    image.TakeEvents();
    ASSERT_TRUE(image.GenerateMipmaps());
    EXPECT_EQ(image.TakeEvents(), Events({"changed 1", "changed 2"}));
    EXPECT_EQ(Pixels(image.GetMipmap(1)), std::vector<uint8_t>(2 * 2 * 3, 0));

    // A level 0 without pixels (a render target) gives sized levels without pixels.
    ASSERT_TRUE(image.SetData(4, 2, ImageFormat_RGBA8, nullptr));
    ASSERT_TRUE(image.GenerateMipmaps());
    EXPECT_EQ(image.GetMipmap(2).width, 1u);
    EXPECT_EQ(image.GetMipmap(2).data, nullptr);
}

TEST(Image, EmptyImages)
{
    RecordingImage image;
    // With no levels and no loader, each of these returns false.
    EXPECT_FALSE(image.GenerateMipmaps());
    EXPECT_EQ(image.GetWidth(), 0u);
    EXPECT_FALSE(image.LoadMipmaps());
    EXPECT_FALSE(image.LoadInfo());

    std::vector<uint8_t> pixels(2 * 2, 1);
    ASSERT_TRUE(image.SetData(2, 2, ImageFormat_R8, pixels.data()));
    image.TakeEvents();
    // A 0 x 0 size is refused and also tears down the existing chain, deleting the levels from the
    // last to the first.
    EXPECT_FALSE(image.SetData(0, 0, ImageFormat_R8, pixels.data()));
    EXPECT_EQ(image.TakeEvents(), Events({"deleted 1", "deleted 0"}));
    EXPECT_EQ(image.mipmaps.count, 0u);
    EXPECT_EQ(image.format, ImageFormat_None);
    EXPECT_EQ(image.GetWidth(), 0u);
    EXPECT_FALSE(image.GenerateMipmaps());

    // A size whose byte count does not fit in memory is refused, not wrapped around.
    EXPECT_FALSE(image.SetData(0xFFFFFFFF, 0xFFFFFFFF, ImageFormat_RGBA32F, pixels.data()));
    EXPECT_EQ(image.mipmaps.count, 0u);

    // GetMipmap asserts its index, and the death test matches the assertion text.
    EXPECT_DEATH(image.GetMipmap(0), "index < this->mipmaps.count");
}

TEST(Image, FlippedRows)
{
    const std::vector<uint8_t> rows = {'A', 'A', 'B', 'B', 'C', 'C'};  // 2 x 3 R8, rows A, B, C
    RecordingImage image;
    // On an empty image, Flip only toggles the flag and reports nothing.
    image.Flip();
    EXPECT_TRUE(image.flipped);
    EXPECT_EQ(image.TakeEvents(), Events());
    ASSERT_TRUE(image.SetData(2, 3, ImageFormat_R8, rows.data()));
    // With the flag set, SetData stores the rows last row first.
    EXPECT_EQ(Pixels(image.GetMipmap(0)), (std::vector<uint8_t>{'C', 'C', 'B', 'B', 'A', 'A'}));

    ASSERT_TRUE(image.GenerateMipmaps());
    image.TakeEvents();
    // Flipping again restores the row order of every level that has pixels, and reports each one.
    // A 2 x 3 image has two levels.
    image.Flip();
    EXPECT_FALSE(image.flipped);
    EXPECT_EQ(image.TakeEvents(), Events({"changed 0", "changed 1"}));
    EXPECT_EQ(Pixels(image.GetMipmap(0)), rows);

    // Levels without pixels are left alone; only the flag turns.
    ASSERT_TRUE(image.SetData(4, 4, ImageFormat_R8, nullptr));
    image.TakeEvents();
    image.Flip();
    EXPECT_TRUE(image.flipped);
    EXPECT_EQ(image.TakeEvents(), Events());
}

TEST(Image, ValidMipmapRange)
{
    struct Case
    {
        std::vector<uint32_t> sizes;  // square levels, 0 for an empty one
        bool valid;
        uint32_t first;
        uint32_t last;
    };
    // first and last span the first run of non-empty levels. For {0, 8, 4, 0, 1} that is levels 1
    // to 2, stopping at empty level 3 although level 4 has a size. When there is no valid range,
    // both come back as 0, overwriting the 99.
    const Case cases[] = {
        {{0, 8, 4, 0, 1}, true, 1, 2},
        {{8, 4, 2, 1}, true, 0, 3},
        {{0, 0, 2}, true, 2, 2},
        {{0, 0, 0}, false, 0, 0},
        {{}, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(c.sizes));
        Image image;
        // ResetMipmaps makes that many levels, and their sizes are then set directly.
        image.ResetMipmaps(static_cast<uint32_t>(c.sizes.size()));
        for (uint32_t index = 0; index < c.sizes.size(); ++index)
        {
            image.GetMipmap(index).width = c.sizes[index];
            image.GetMipmap(index).height = c.sizes[index];
        }
        uint32_t first = 99, last = 99;
        EXPECT_EQ(image.GetValidMipmapRange(first, last), c.valid);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
    }
}
