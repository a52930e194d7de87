/*
 * Times four parts of BraxType on the DejaVu fonts under a fixed system folder: building a whole
 * Font at a given point size, packing generated glyph sizes into an atlas, glyph lookup, and
 * best-match search in a Cache loaded from the font folder. LoadFont and PackGlyphs construct a
 * Font in every iteration; GetGlyph and FindBestMatch set up their font or cache once, outside the
 * timed loop.
 */
#include <BraxType/Cache.h>
#include <BraxType/Font.h>
#include <BraxType/FontInfo.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{
    const char* const DejaVuFolder = "/usr/share/fonts/truetype/dejavu";
    const char* const DejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    // A whole font: face, rendering of the default set, packing and filling.
    void LoadFont(benchmark::State& state)
    {
        BraxType::FontInfo request;
        request.path = DejaVuSans;
        // The point size is the benchmark argument: 9 and 24.
        request.sizeInPoints = static_cast<float>(state.range(0));
        // One live font keeps FreeType started, as the engine's default font does.
        BraxType::Font keepLibrary(request);
        for (auto _ : state)
        {
            BraxType::Font font(request);
            benchmark::DoNotOptimize(font.atlas.mipmaps.count);
        }
    }

    // Packing alone, on glyph sizes like those of a 10-point font.
    void PackGlyphs(benchmark::State& state)
    {
        const std::uint32_t count = static_cast<std::uint32_t>(state.range(0));
        std::vector<BraxType::GlyphBitmap> bitmaps(count);
        std::uint32_t seed = 12345;
        for (std::uint32_t index = 0; index < count; ++index)
        {
            // The same linear congruential step and seed on every run, so each run packs the same
            // set of sizes.
            seed = seed * 1664525u + 1013904223u;
            bitmaps[index].characterCode = index;
            // Widths 6 to 21 from the top four bits, heights 8 to 15 from bits 24 to 26.
            bitmaps[index].bitmapWidth = 6 + (seed >> 28);
            bitmaps[index].bitmapRows = 8 + ((seed >> 24) & 7);
        }
        for (auto _ : state)
        {
            // A new default-constructed Font each pass; GetAtlasWidth is timed along with
            // PackGlyphs.
            BraxType::Font font;
            const std::uint64_t width = BraxType::Font::GetAtlasWidth(bitmaps.data(), count);
            benchmark::DoNotOptimize(font.PackGlyphs(bitmaps.data(), count, width));
        }
    }

    // Glyph lookups as the text layout makes them, one per character.
    void GetGlyph(benchmark::State& state)
    {
        BraxType::FontInfo request;
        request.path = DejaVuSans;
        BraxType::Font font(request);
        std::uint32_t key = '!';
        for (auto _ : state)
        {
            benchmark::DoNotOptimize(font.GetGlyph(key));
            // Cycles through '!' to '~', 94 character codes, then wraps back to '!'.
            key = key == '~' ? '!' : key + 1;
        }
    }

    void FindBestMatch(benchmark::State& state)
    {
        BraxType::Cache cache(nullptr);
        cache.LoadDirectory(DejaVuFolder);
        BraxType::FontInfo request;
        request.family = "DejaVu Sans Mono";
        BraxType::AddStyles(request.styles, "Bold");
        for (auto _ : state)
        {
            // Copied each pass so every search starts from the same request.
            BraxType::FontInfo completed(request);
            benchmark::DoNotOptimize(cache.FindBestMatch(completed));
        }
    }
}

BENCHMARK(LoadFont)->Arg(9)->Arg(24);
BENCHMARK(PackGlyphs)->Arg(95)->Arg(4096);
BENCHMARK(GetGlyph);
BENCHMARK(FindBestMatch);
