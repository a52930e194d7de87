/*
 * Times BraxType::TextManager on 10,000 characters of generated prose set in DejaVu Sans at 14
 * pixels: layout with quad building, quad building alone, and hit-testing one point. MakeText
 * builds the text from a fixed word list and MakeRequest gives the font size in pixels. Each
 * benchmark skips with an error when the font has no glyphs, and calls SetText before the step it
 * times reads the layout.
 */
#include <BraxType/Font.h>
#include <BraxType/FontInfo.h>
#include <BraxType/TextManager.h>
#include <BraxType/TextManagerRenderingInfo.h>

#include <benchmark/benchmark.h>

#include <string>

namespace
{
    const char* const DejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    // 10,000 characters of prose in lines of about 80, so that layout, kerning
    // queries and glyph lookups dominate as they do for a long GUI text.
    std::string MakeText(std::size_t characters)
    {
        const std::string words[] = {"The ", "Lightling ", "waits ", "in ", "room ", "B7, ", "beyond ",
            "AVAST ", "power ", "switches; ", "Tower ", "of ", "glow-sticks! "};
        std::string text;
        std::size_t lineLength = 0;
        for (std::size_t word = 0; text.size() < characters; ++word)
        {
            // 7 and 13 share no factor, so 13 consecutive words visit every entry once: words 0,
            // 1, 2 pick entries 0, 7, 1.
            const std::string& next = words[(word * 7) % 13];
            text += next;
            lineLength += next.size();
            // The newline follows the word that reaches 80, so a line runs to 80 characters or up
            // to a word beyond.
            if (lineLength >= 80)
            {
                text += '\n';
                lineLength = 0;
            }
        }
        // Cuts to exactly the requested count; the text may end in the middle of a word.
        text.resize(characters);
        return text;
    }

    BraxType::FontInfo MakeRequest()
    {
        BraxType::FontInfo request;
        request.path = DejaVuSans;
        // The size is given in pixels alone, with points set to zero.
        request.sizeInPoints = 0.0f;
        request.sizeInPixels = 14.0f;
        return request;
    }

    // SetText lays the text out and places the cursor; GetRenderingInfo builds
    // the quads. Together they are what the GUI does when an element's text changes.
    void LayOutAndBuildQuads(benchmark::State& state)
    {
        BraxType::Font font(MakeRequest());
        // A font that failed to load shows no glyphs; skipping keeps the benchmark from timing
        // work on an empty font.
        if (font.glyphs.count == 0)
        {
            state.SkipWithError("DejaVu Sans could not be loaded");
            return;
        }
        const std::string text = MakeText(static_cast<std::size_t>(state.range(0)));
        BraxType::TextManager manager(&font);
        // An 800 x 600 container with centred lines, so each line's horizontal place depends on
        // its own width.
        manager.containerWidth = 800;
        manager.containerHeight = 600;
        manager.horizontalAlignment = BraxType::Alignment::Center;
        BraxType::TextManagerRenderingInfo info;
        for (auto _ : state)
        {
            manager.SetText(text.c_str());
            manager.GetRenderingInfo(true, info);
            benchmark::DoNotOptimize(info.sections.last);
        }
        // Items are characters: 10,000 per iteration.
        state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
    }
    BENCHMARK(LayOutAndBuildQuads)->Arg(10000);

    void BuildQuads(benchmark::State& state)
    {
        BraxType::Font font(MakeRequest());
        if (font.glyphs.count == 0)
        {
            state.SkipWithError("DejaVu Sans could not be loaded");
            return;
        }
        BraxType::TextManager manager(&font);
        // Laid out once, untimed, so only GetRenderingInfo repeats.
        manager.SetText(MakeText(static_cast<std::size_t>(state.range(0))).c_str());
        BraxType::TextManagerRenderingInfo info;
        for (auto _ : state)
        {
            manager.GetRenderingInfo(true, info);
            benchmark::DoNotOptimize(info.sections.last);
        }
        state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
    }
    BENCHMARK(BuildQuads)->Arg(10000);

    // A click in the middle of the text: line search and the glyph walk.
    void MoveCursorToPoint(benchmark::State& state)
    {
        BraxType::Font font(MakeRequest());
        if (font.glyphs.count == 0)
        {
            state.SkipWithError("DejaVu Sans could not be loaded");
            return;
        }
        BraxType::TextManager manager(&font);
        manager.SetText(MakeText(static_cast<std::size_t>(state.range(0))).c_str());
        // The centre of the laid-out text's rectangle, after SetText has filled it; integer
        // halving rounds toward zero.
        const std::int32_t x = (manager.textRect.left + manager.textRect.right) / 2;
        const std::int32_t y = (manager.textRect.top + manager.textRect.bottom) / 2;
        for (auto _ : state)
        {
            // The same point every pass, so each call makes the same search.
            manager.MoveCursorToPoint(x, y);
            benchmark::DoNotOptimize(manager.cursorIndex);
        }
    }
    BENCHMARK(MoveCursorToPoint)->Arg(10000);
}
