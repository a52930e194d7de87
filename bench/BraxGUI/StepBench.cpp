/*
 * Times the GUI server's frame work on a fixed 1,000-element document. Each benchmark makes its
 * own server, loads the markup and runs one untimed first frame for the initial layout. It then
 * times frames that move the pointer, step a sixtieth of a second and swap the render command
 * buffers.
 */
#include <BraxGUI/Element.h>
#include <BraxGUI/Server.h>

#include <BraxType/FontServer.h>

#include <benchmark/benchmark.h>

#include <string>

using namespace BraxGUI;

namespace
{
    BraxType::FontServer& Fonts()
    {
        static BraxType::FontServer fonts("step-bench-fonts.cache");
        // These are function-local statics, so the directory is read once per process, and its
        // result goes unchecked.
        static bool loaded = fonts.cache.LoadDirectory("/usr/share/fonts/truetype/dejavu");
        (void)loaded;
        return fonts;
    }

    // 1,000 elements: a panel of 49 rows of 20 cells, every fifth cell with
    // text, bordered and filled like a typical menu or inventory screen.
    std::string BuildDocument()
    {
        std::string markup =
            "<style>"
            "row { child-plane: horizontal; height: auto; width: auto; }"
            "cell { width: 30px; height: 12px; margin-right: 2px; background-color: #ccc; "
            "border-left-width: 1px; border-left-color: #000; }"
            "</style>"
            "<div id='panel' style='positioning: absolute; left: 10px; top: 10px; width: 700px; height: 580px; "
            "background-color: #222;'>";
        int elements = 1;
        // The panel counts as one element and each row adds 21, so rows 0 to 46 are full and row
        // 47 gets 11 cells, ending at 1,000.
        for (int row = 0; elements < 1000; ++row)
        {
            markup += "<div id='row" + std::to_string(row) + "' styleclass='row'>";
            ++elements;
            for (int cell = 0; cell < 20 && elements < 1000; ++cell, ++elements)
            {
                std::string id = "cell" + std::to_string(row) + "_" + std::to_string(cell);
                markup += "<div id='" + id + "' styleclass='cell'>" + (cell % 5 == 0 ? "x" : "") + "</div>";
            }
            markup += "</div>";
        }
        return markup + "</div>";
    }

    // One application frame on the update thread's side, with the pointer moving.
    void Frame(Server& server, std::int64_t iteration)
    {
        // x cycles from 20 to 319 while y stays at 20, a line inside the panel, so hover can
        // change every frame.
        server.OnMouseMove(20 + static_cast<std::int32_t>(iteration % 300), 20);
        server.Step(1.0 / 60.0);
        server.SwapRCBuffers();
    }

    void BM_StepUnchangedDocument(benchmark::State& state)
    {
        Server server(&Fonts());
        server.SetViewportSize(800, 600);
        server.LoadFromXML(BuildDocument().c_str());
        Frame(server, 0);
        std::int64_t iteration = 0;
        for (auto _ : state)
            Frame(server, ++iteration);
        // This is read after the loop: the count of the command list at 1 - rcBufferIndex after
        // the last swap.
        state.counters["commands"] = static_cast<double>(server.rcLists[1 - server.rcBufferIndex].count);
    }
    BENCHMARK(BM_StepUnchangedDocument);

    void BM_StepAfterACellResize(benchmark::State& state)
    {
        Server server(&Fonts());
        server.SetViewportSize(800, 600);
        server.LoadFromXML(BuildDocument().c_str());
        Frame(server, 0);
        Element* cell = server.GetElementByID("cell20_10");
        std::int64_t iteration = 0;
        for (auto _ : state)
        {
            // The first timed pass gives 40px against the style's 30px, so every frame follows a
            // real width change; cell20_10 lies in a full row.
            cell->SetStyle("width", iteration % 2 == 0 ? "40px" : "30px");
            Frame(server, ++iteration);
        }
    }
    BENCHMARK(BM_StepAfterACellResize);
}
