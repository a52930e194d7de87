#include <BraxImage/Image.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{
    std::vector<uint8_t> Noise(size_t size)
    {
        std::vector<uint8_t> bytes(size);
        uint32_t state = 12345;
        for (uint8_t& byte : bytes)
        {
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
            image.SetData(size, size, format, pixels.data());
            benchmark::DoNotOptimize(image.GenerateMipmaps());
        }
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(pixels.size()));
    }
}

BENCHMARK_CAPTURE(GenerateMipmaps, RGBA8, BraxImage::ImageFormat_RGBA8)->Arg(256)->Arg(1024);
BENCHMARK_CAPTURE(GenerateMipmaps, RGB8, BraxImage::ImageFormat_RGB8)->Arg(1024);
BENCHMARK_CAPTURE(GenerateMipmaps, RGBA32F, BraxImage::ImageFormat_RGBA32F)->Arg(1024);
