/*
 * Times mipmap generation in BraxImage::Image for square textures of pseudo-random pixels in three
 * formats, and compares it with a hand-written box filter. Noise fills the source bytes from a
 * fixed seed, so every run sees the same data. GenerateMipmaps times the reload with SetData
 * together with the chain, MipmapChain pauses the timer around SetData, and PlainBoxFilterChain
 * repeats the halving with plain loops and one malloc per level.
 */
#include <BraxImage/Image.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
    std::vector<uint8_t> Noise(size_t size)
    {
        std::vector<uint8_t> bytes(size);
        // Fixed seed: the same size always yields the same bytes.
        uint32_t state = 12345;
        for (uint8_t& byte : bytes)
        {
            // A linear congruential step; the top byte is kept because the low bits of such a
            // generator repeat with short periods.
            state = state * 1664525u + 1013904223u;
            byte = static_cast<uint8_t>(state >> 24);
        }
        return bytes;
    }

    // The whole chain of a square texture, as the GUI does after loading an image.
    void GenerateMipmaps(benchmark::State& state, BraxImage::ImageFormat format)
    {
        const uint32_t size = static_cast<uint32_t>(state.range(0));
        const std::vector<uint8_t> pixels =
            Noise(static_cast<size_t>(size) * size * BraxImage::GetBytesPerPixel(format));
        BraxImage::Image image;
        for (auto _ : state)
        {
            // Level 0 is reloaded inside the timing, so the rate set below covers the reload as
            // well as the chain.
            image.SetData(size, size, format, pixels.data());
            benchmark::DoNotOptimize(image.GenerateMipmaps());
        }
        // Bytes counted are level 0 only, per iteration.
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(pixels.size()));
    }

    // Only the generation of the smaller levels: level 0 is set up untimed.
    void MipmapChain(benchmark::State& state, BraxImage::ImageFormat format)
    {
        const uint32_t size = static_cast<uint32_t>(state.range(0));
        const std::vector<uint8_t> pixels =
            Noise(static_cast<size_t>(size) * size * BraxImage::GetBytesPerPixel(format));
        BraxImage::Image image;
        for (auto _ : state)
        {
            state.PauseTiming();
            image.SetData(size, size, format, pixels.data());
            state.ResumeTiming();
            benchmark::DoNotOptimize(image.GenerateMipmaps());
        }
    }

    // The yardstick for MipmapChain on RGBA8: the plainest 2 x 2 box filter
    // over the same chain of square levels, each level in a new buffer.
    void PlainBoxFilterChain(benchmark::State& state)
    {
        const uint32_t size = static_cast<uint32_t>(state.range(0));
        const std::vector<uint8_t> pixels = Noise(static_cast<size_t>(size) * size * 4);
        std::vector<uint8_t*> levels;
        for (auto _ : state)
        {
            const uint8_t* source = pixels.data();
            // Halves until the width reaches 1: from 2048 that makes 11 levels, 1024 down to 1.
            for (uint32_t width = size; width > 1; width /= 2)
            {
                const uint32_t half = width / 2;
                uint8_t* target = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(half) * half * 4));
                for (uint32_t y = 0; y < half; ++y)
                {
                    const uint8_t* row0 = source + static_cast<size_t>(2 * y) * width * 4;
                    const uint8_t* row1 = row0 + static_cast<size_t>(width) * 4;
                    uint8_t* out = target + static_cast<size_t>(y) * half * 4;
                    // X walks the bytes of an output row; pixel x / 4, channel x % 4 maps to
                    // source byte (x / 4) * 8 + x % 4, the left pixel of its 2 x 2 block, so x = 6
                    // reads bytes 10 and 14 of both rows.
                    for (uint32_t x = 0; x < half * 4; ++x)
                    {
                        const uint32_t column = (x / 4) * 8 + x % 4;
                        out[x] = static_cast<uint8_t>(
                            (row0[column] + row0[column + 4] + row1[column] + row1[column + 4]) >> 2);
                    }
                }
                levels.push_back(target);
                source = target;
            }
            benchmark::DoNotOptimize(levels.back());
            // Freeing is paused out, so the timing covers allocation and filtering only.
            state.PauseTiming();
            for (uint8_t* level : levels)
                std::free(level);
            levels.clear();
            state.ResumeTiming();
        }
    }
}

BENCHMARK_CAPTURE(GenerateMipmaps, RGBA8, BraxImage::ImageFormat_RGBA8)->Arg(256)->Arg(1024);
BENCHMARK_CAPTURE(GenerateMipmaps, RGB8, BraxImage::ImageFormat_RGB8)->Arg(1024);
BENCHMARK_CAPTURE(GenerateMipmaps, RGBA32F, BraxImage::ImageFormat_RGBA32F)->Arg(1024);
BENCHMARK_CAPTURE(MipmapChain, RGBA8, BraxImage::ImageFormat_RGBA8)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainBoxFilterChain)->Arg(2048)->Unit(benchmark::kMillisecond);
