/*
 * Tests BoxFilter::Apply, which halves an image by averaging 2 x 2 blocks. The tests cover odd
 * sizes, integer means that truncate without overflowing at each type's maximum, float means,
 * single rows and columns, and formats that Apply refuses. A final test compares the byte path
 * with a reference computed in the test. FilterAs is the shared helper: it turns typed values into
 * bytes, sizes the target from HalfSize, runs Apply and reads the result back as values of the
 * same type.
 */
#include "BoxFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace BraxImage;

namespace
{
    // Copies the values' in-memory bytes, the layout Apply reads.
    template <typename T>
    std::vector<uint8_t> Bytes(const std::vector<T>& values)
    {
        std::vector<uint8_t> bytes(values.size() * sizeof(T));
        std::memcpy(bytes.data(), values.data(), bytes.size());
        return bytes;
    }

    template <typename T>
    std::vector<T> FilterAs(ImageFormat format, const std::vector<T>& source, uint32_t width, uint32_t height)
    {
        const uint32_t components = GetComponentCount(format);
        std::vector<uint8_t> sourceBytes = Bytes(source);
        // The target is sized exactly, so any write past it shows up under AddressSanitizer.
        // Example: 5 x 4 RGB8 gives 2 * 2 * 3 * 1 = 12 bytes.
        std::vector<uint8_t> target(BoxFilter::HalfSize(width) * BoxFilter::HalfSize(height) * components * sizeof(T));
        EXPECT_TRUE(BoxFilter::Apply(format, sourceBytes.data(), width, height, target.data()));
        std::vector<T> values(target.size() / sizeof(T));
        std::memcpy(values.data(), target.data(), target.size());
        return values;
    }
}

TEST(BoxFilter, OddWidthLeavesLastColumnOut)
{
    // 5 x 4 RGB8: component c of pixel (x, y) is 40x + 10y + c, column 4 is 255.
    std::vector<uint8_t> source;
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 5; ++x)
            for (uint32_t c = 0; c < 3; ++c)
                source.push_back(x == 4 ? 255 : static_cast<uint8_t>(40 * x + 10 * y + c));
    std::vector<uint8_t> target = FilterAs(ImageFormat_RGB8, source, 5, 4);
    // Traced for component 0 of pixel (1,0), which takes x 2..3 and y 0..1: (80 + 120 + 90 + 130)
    // / 4 = 105. Column 4, full of 255, never enters any mean.
    const uint8_t means[4] = {25, 105, 45, 125};  // (0,0), (1,0), (0,1), (1,1)
    ASSERT_EQ(target.size(), 12u);
    for (uint32_t pixel = 0; pixel < 4; ++pixel)
        for (uint32_t c = 0; c < 3; ++c)
            EXPECT_EQ(target[pixel * 3 + c], means[pixel] + c) << "pixel " << pixel << " component " << c;
}

TEST(BoxFilter, IntegerMeansTruncateWithoutOverflow)
{
    // (1+1+1+2)/4 = 1.25 truncates to 1. (255*3+254)/4 = 254.75 gives 254, a result that needs a
    // sum wider than the 8-bit component. Likewise, for 64 bits, (4*max - 4)/4 = max - 1 holds
    // only if the sum does not wrap.
    EXPECT_EQ(FilterAs<uint8_t>(ImageFormat_R8, {1, 1, 1, 2}, 2, 2), std::vector<uint8_t>{1});
    EXPECT_EQ(FilterAs<uint8_t>(ImageFormat_R8, {255, 255, 255, 254}, 2, 2), std::vector<uint8_t>{254});
    EXPECT_EQ(FilterAs<uint16_t>(MakeImageFormat(1, 2, ImageFormatKind_UnsignedInteger), {65535, 65535, 65535, 65535}, 2, 2),
              std::vector<uint16_t>{65535});

    const uint32_t max32 = 0xFFFFFFFFu;
    std::vector<uint32_t> white(16, max32);
    EXPECT_EQ(FilterAs(ImageFormat_RGBA32, white, 2, 2), std::vector<uint32_t>(4, max32));

    const uint64_t max64 = std::numeric_limits<uint64_t>::max();
    EXPECT_EQ(FilterAs<uint64_t>(MakeImageFormat(1, 8, ImageFormatKind_UnsignedInteger), {max64, max64, max64, max64 - 4}, 2, 2),
              std::vector<uint64_t>{max64 - 1});
}

TEST(BoxFilter, FloatMeans)
{
    // (1 + 2 + 3 + 4.5) / 4 = 2.625 and (-1 + 1 + 0.5 + 0.5) / 4 = 0.25 are exact in binary, so an
    // exact comparison is sound.
    EXPECT_EQ(FilterAs<float>(ImageFormat_R32F, {1.0f, 2.0f, 3.0f, 4.5f}, 2, 2), std::vector<float>{2.625f});
    EXPECT_EQ(FilterAs<double>(MakeImageFormat(1, 8, ImageFormatKind_Float), {-1.0, 1.0, 0.5, 0.5}, 2, 2),
              std::vector<double>{0.25});
}

TEST(BoxFilter, SingleRowOrColumnStaysInside)
{
    // Exactly sized sources: AddressSanitizer catches any read past them.
    EXPECT_EQ(FilterAs<uint8_t>(ImageFormat_RG8, {10, 20, 30, 41, 100, 0, 200, 2}, 4, 1),
              (std::vector<uint8_t>{20, 30, 150, 1}));
    EXPECT_EQ(FilterAs<uint8_t>(ImageFormat_R8, {10, 20, 30, 41}, 1, 4), (std::vector<uint8_t>{15, 35}));
    EXPECT_EQ(FilterAs<uint8_t>(ImageFormat_R8, {10, 20, 30}, 3, 1), (std::vector<uint8_t>{15}));
    EXPECT_EQ(FilterAs<uint8_t>(ImageFormat_R8, {7}, 1, 1), (std::vector<uint8_t>{7}));
}

TEST(BoxFilter, FormatsWithoutFilter)
{
    const ImageFormat unfiltered[] = {ImageFormat_None, ImageFormat_R16F, ImageFormat_RGBA16F, ImageFormat_Depth16,
                                      ImageFormat_Depth24, ImageFormat_Depth32, ImageFormat_Depth24Stencil8,
                                      MakeImageFormat(1, 3, ImageFormatKind_UnsignedInteger)};
    std::vector<uint8_t> source(64, 1), target(16, 0);
    for (ImageFormat format : unfiltered)
    {
        SCOPED_TRACE(format);
        EXPECT_FALSE(BoxFilter::IsFiltered(format));
        EXPECT_FALSE(BoxFilter::Apply(format, source.data(), 2, 2, target.data()));
    }
    EXPECT_EQ(target, std::vector<uint8_t>(16, 0));
    const ImageFormat filtered[] = {ImageFormat_R8, ImageFormat_RGB8, ImageFormat_RGBA8, ImageFormat_RGBA16,
                                    ImageFormat_RGBA32, ImageFormat_R32F, ImageFormat_RGBA32F};
    for (ImageFormat format : filtered)
        EXPECT_TRUE(BoxFilter::IsFiltered(format)) << format;
}

// Byte components take a faster path of their own; on every shape, odd sizes
// and single rows or columns included, it must give the bytes of the plain
// definition: the truncated mean of the 2 x 2 pixels, a missing second row or
// column read from the one that exists.
TEST(BoxFilter, ByteComponentsGiveThePlainMeanOnEveryShape)
{
    struct Shape
    {
        uint32_t width;
        uint32_t height;
    };
    const Shape shapes[] = {{2, 2}, {3, 3}, {5, 4}, {4, 1}, {1, 4}, {7, 1}, {1, 1}, {9, 6}, {64, 3}, {33, 17}};
    // One fixed seed runs across all the cases, so each case gets different bytes and a failure
    // repeats the same way on every run.
    uint32_t state = 99;
    for (uint32_t components = 1; components <= 5; ++components)
    {
        const ImageFormat format = MakeImageFormat(components, 1, ImageFormatKind_UnsignedInteger);
        for (const Shape& shape : shapes)
        {
            SCOPED_TRACE(std::to_string(components) + " components, " + std::to_string(shape.width) + " x "
                         + std::to_string(shape.height));
            std::vector<uint8_t> source(static_cast<size_t>(shape.width) * shape.height * components);
            for (uint8_t& byte : source)
            {
                state = state * 1664525u + 1013904223u;
                // A linear congruential step; the byte taken is the top 8 bits of the state.
                byte = static_cast<uint8_t>(state >> 24);
            }
            auto at = [&](uint32_t x, uint32_t y, uint32_t c) {
                // Clamping stands in for a missing second column or row by reusing the last one.
                // This matters only for a dimension of 1, because the reference walks the same
                // HalfSize grid as the filter.
                x = std::min(x, shape.width - 1);
                y = std::min(y, shape.height - 1);
                return static_cast<uint32_t>(source[(static_cast<size_t>(y) * shape.width + x) * components + c]);
            };
            std::vector<uint8_t> expected;
            for (uint32_t y = 0; y < BoxFilter::HalfSize(shape.height); ++y)
                for (uint32_t x = 0; x < BoxFilter::HalfSize(shape.width); ++x)
                    for (uint32_t c = 0; c < components; ++c)
                        expected.push_back(static_cast<uint8_t>(
                            (at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) + at(2 * x, 2 * y + 1, c)
                             + at(2 * x + 1, 2 * y + 1, c)) / 4));
            // Component counts 1 to 5 and widths such as 33 and 64 exercise the byte path on rows
            // that do not divide evenly.
            EXPECT_EQ(FilterAs<uint8_t>(format, source, shape.width, shape.height), expected);
        }
    }
}
