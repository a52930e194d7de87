#include <BraxGUI/Element.h>
#include <BraxGUI/MarkupCodeBuilder.h>
#include <BraxGUI/MarkupLoader.h>
#include <BraxGUI/Server.h>

#include <BraxType/FontServer.h>

#include <benchmark/benchmark.h>

#include <string>

using namespace BraxGUI;

namespace
{
    BraxType::FontServer& Fonts()
    {
        static BraxType::FontServer fonts("markup-bench-fonts.cache");
        static bool loaded = fonts.cache.LoadDirectory("/usr/share/fonts/truetype/dejavu");
        (void)loaded;
        return fonts;
    }

    // 1,000 elements in rows of 20, half of them named, every fifth with text.
    std::string BuildDocument()
    {
        std::string markup = "<div id='panel' style='width: 700px; height: 580px;'>";
        int elements = 1;
        for (int row = 0; elements < 1000; ++row)
        {
            markup += "<div styleclass='row'>";
            ++elements;
            for (int cell = 0; cell < 20 && elements < 1000; ++cell, ++elements)
            {
                std::string id = cell % 2 == 0 ? " id='cell" + std::to_string(row) + "_" + std::to_string(cell) + "'" : "";
                markup += "<div" + id + " styleclass='cell big'>" + (cell % 5 == 0 ? "Don't stop" : "") + "</div>";
            }
            markup += "</div>";
        }
        return markup + "</div><script>Loaded = true</script>";
    }

    // Reading and code generation alone: parse under the lock, descriptors,
    // style text and the quoted Lua chunk.
    void BM_ReadAndGenerateDocument(benchmark::State& state)
    {
        std::string markup = BuildDocument();
        std::int32_t counter = 0;
        for (auto _ : state)
        {
            MarkupLoader loader(nullptr);
            loader.Load(markup.c_str());
            MarkupCode code;
            BuildMarkupCode(loader.firstDescriptor, counter, code);
            benchmark::DoNotOptimize(code.luaText.data());
        }
    }
    BENCHMARK(BM_ReadAndGenerateDocument)->Unit(benchmark::kMillisecond);

    // The Lua cost of one key press on an element with two handlers, as the
    // GUI server raises it while it handles input.
    void BM_RaiseKeyDown(benchmark::State& state)
    {
        Server server(&Fonts());
        server.scriptServer.script.Execute(
            "local e = Server.New(\"<div id='field'/>\");"
            "e:OnKeyDown(function(d) return d.key ~= 27 end); e:OnKeyDown(function(d) end)");
        Element* field = server.GetElementByID("field");
        for (auto _ : state)
            benchmark::DoNotOptimize(server.scriptServer.OnKeyDown(field, 65));
    }
    BENCHMARK(BM_RaiseKeyDown);
}
