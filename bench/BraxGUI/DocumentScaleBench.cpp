#include <BraxGUI/Element.h>
#include <BraxGUI/Server.h>
#include <BraxGUI/ServerEvent.h>

#include <BraxType/FontServer.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

// How the GUI's costs grow with the size of a document: each step of a
// document's life at 1,000 and 10,000 elements, so that a cost that grows
// faster than the element count shows at once.

using namespace BraxGUI;

namespace
{
    BraxType::FontServer& Fonts()
    {
        static BraxType::FontServer fonts("scale-bench-fonts.cache");
        static bool loaded = fonts.cache.LoadDirectory("/usr/share/fonts/truetype/dejavu");
        (void)loaded;
        return fonts;
    }

    // A panel of rows of 20 cells; every element holds "*", every cell has
    // an id and the class "cell".
    std::string BuildRows(std::int64_t elements)
    {
        std::string markup =
            "<style>row { child-plane: horizontal; width: auto; height: auto; } "
            "cell { width: 30px; height: 12px; margin-right: 2px; }</style>"
            "<div id='panel' style='width: 700px; height: auto;'>";
        std::int64_t count = 1;
        for (int row = 0; count < elements; ++row)
        {
            markup += "<div styleclass='row'>";
            ++count;
            for (int cell = 0; cell < 20 && count < elements; ++cell, ++count)
                markup += "<div id='c" + std::to_string(row) + "_" + std::to_string(cell) + "' styleclass='cell' />";
            markup += "</div>";
        }
        return markup + "</div>";
    }

    // Many children of one auto-sized parent: every child's style refresh
    // places all its siblings again.
    std::string BuildWideParent(std::int64_t children)
    {
        std::string markup = "<div id='parent' style='width: auto; height: auto; child-plane: vertical;'>";
        for (std::int64_t child = 0; child < children; ++child)
            markup += "<div style='width: 20px; height: 5px;' />";
        return markup + "</div>";
    }

    // Elements nested inside one another, each with an auto size.
    std::string BuildChain(std::int64_t depth)
    {
        std::string markup;
        for (std::int64_t level = 0; level < depth; ++level)
            markup += "<div style='width: auto; height: auto; padding-left: 1px;'>";
        markup += "<div style='width: 10px; height: 10px;' />";
        for (std::int64_t level = 0; level < depth; ++level)
            markup += "</div>";
        return markup;
    }

    std::unique_ptr<Server> NewServer()
    {
        std::unique_ptr<Server> server(new Server(&Fonts()));
        server->SetViewportSize(800, 600);
        server->Step(0.0);
        server->SwapRCBuffers();
        return server;
    }

    void Frame(Server& server)
    {
        server.HandleEvents();
        server.Step(1.0 / 60.0);
        server.SwapRCBuffers();
    }

    // The document read, then laid out and drawn by its first frame.
    void LoadAndFrame(Server& server, const std::string& markup)
    {
        server.LoadFromXML(markup.c_str());
        Frame(server);
    }

    // Times measure alone, once per iteration, on a new server that prepare
    // readied; making the server, preparing it and destroying what is left of
    // it afterwards are not timed. measure may destroy the server itself.
    template <typename Prepare, typename Measure>
    void TimeOnNewServer(benchmark::State& state, Prepare prepare, Measure measure)
    {
        for (auto _ : state)
        {
            state.PauseTiming();
            std::unique_ptr<Server> server = NewServer();
            prepare(*server);
            state.ResumeTiming();
            measure(server);
            state.PauseTiming();
            server.reset();
            state.ResumeTiming();
        }
    }

    // Reading the document: style, Lua, element creation and the queued layout.
    void BM_LoadRows(benchmark::State& state)
    {
        const std::string markup = BuildRows(state.range(0));
        TimeOnNewServer(
            state, [](Server&) {},
            [&](std::unique_ptr<Server>& server) { server->LoadFromXML(markup.c_str()); });
    }
    BENCHMARK(BM_LoadRows)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

    // The frame after loading: the whole layout, hover and drawing.
    void BM_FirstFrameOfRows(benchmark::State& state)
    {
        const std::string markup = BuildRows(state.range(0));
        TimeOnNewServer(
            state, [&](Server& server) { server.LoadFromXML(markup.c_str()); },
            [](std::unique_ptr<Server>& server) { Frame(*server); });
    }
    BENCHMARK(BM_FirstFrameOfRows)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

    // One cell grows and shrinks again: its row and everything after it move.
    void BM_FrameAfterACellChange(benchmark::State& state)
    {
        std::unique_ptr<Server> server = NewServer();
        LoadAndFrame(*server, BuildRows(state.range(0)));
        Element* cell = server->GetElementByID("c0_10");
        std::int64_t iteration = 0;
        for (auto _ : state)
        {
            cell->SetStyle("width", ++iteration % 2 == 0 ? "30px" : "40px");
            Frame(*server);
        }
    }
    BENCHMARK(BM_FrameAfterACellChange)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

    // Deleting the panel with everything in it.
    void BM_DeleteRows(benchmark::State& state)
    {
        const std::string markup = BuildRows(state.range(0));
        Element* panel = nullptr;
        TimeOnNewServer(
            state,
            [&](Server& server) {
                LoadAndFrame(server, markup);
                panel = server.GetElementByID("panel");
            },
            [&](std::unique_ptr<Server>& server) { server->DeleteElement(panel, true); });
    }
    BENCHMARK(BM_DeleteRows)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

    // The two swaps after a deletion, which destroy the deleted elements.
    void BM_FreeDeletedRows(benchmark::State& state)
    {
        const std::string markup = BuildRows(state.range(0));
        TimeOnNewServer(
            state,
            [&](Server& server) {
                LoadAndFrame(server, markup);
                server.DeleteElement(server.GetElementByID("panel"), true);
            },
            [](std::unique_ptr<Server>& server) {
                server->SwapRCBuffers();
                server->SwapRCBuffers();
            });
    }
    BENCHMARK(BM_FreeDeletedRows)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

    // Destroying a server that still holds the whole document.
    void BM_FreeServerWithRows(benchmark::State& state)
    {
        const std::string markup = BuildRows(state.range(0));
        TimeOnNewServer(
            state, [&](Server& server) { LoadAndFrame(server, markup); },
            [](std::unique_ptr<Server>& server) { server.reset(); });
    }
    BENCHMARK(BM_FreeServerWithRows)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

    // Loading the children of one parent, each getting "*" and its own style.
    void BM_LoadWideParent(benchmark::State& state)
    {
        const std::string markup = BuildWideParent(state.range(0));
        TimeOnNewServer(
            state, [](Server&) {},
            [&](std::unique_ptr<Server>& server) { server->LoadFromXML(markup.c_str()); });
    }
    BENCHMARK(BM_LoadWideParent)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

    // A chain of nested elements, loaded and laid out: the cost per element
    // must not grow with the depth.
    void BM_LoadDeepChain(benchmark::State& state)
    {
        const std::string markup = BuildChain(state.range(0));
        TimeOnNewServer(
            state, [](Server&) {},
            [&](std::unique_ptr<Server>& server) { LoadAndFrame(*server, markup); });
        state.counters["elements"] = static_cast<double>(state.range(0) + 1);
    }
    BENCHMARK(BM_LoadDeepChain)->Arg(100)->Arg(400)->Arg(1024)->Unit(benchmark::kMillisecond);

    // Size events of as many elements as are pushed, then a key for one of
    // them: each push looks for the target's pending size event.
    void BM_PushEvents(benchmark::State& state)
    {
        const std::int64_t count = state.range(0);
        std::vector<char> targets(static_cast<size_t>(count));
        for (auto _ : state)
        {
            EventQueue queue;
            for (std::int64_t index = 0; index < count; ++index)
                queue.Push(ServerEvent{reinterpret_cast<Element*>(&targets[static_cast<size_t>(index)]),
                                       ServerEvent_Size, 1, 2, 0});
            queue.Push(ServerEvent{reinterpret_cast<Element*>(&targets[0]), ServerEvent_KeyDown, 65, 0, 0});
            benchmark::DoNotOptimize(queue.count);
        }
    }
    BENCHMARK(BM_PushEvents)->Arg(4000)->Arg(40000)->Unit(benchmark::kMillisecond);
}
