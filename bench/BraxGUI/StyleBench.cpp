#include "BenchFonts.h"

#include <BraxGUI/Element.h>
#include <BraxGUI/Server.h>
#include <BraxGUI/StyleClass.h>
#include <BraxGUI/StyleServer.h>

#include <BraxCore/Vector.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace BraxGUI;

namespace
{
    // A root with `count` children, each holding "*" and the class "item".
    struct StyledTree
    {
        explicit StyledTree(int count)
        {
            server.styleServer.Load(nullptr, "item { width: 10px; font-size: inherit; }");
            root = std::make_unique<Element>("_Root", &server);
            Attach(*root, "*");
            Attach(*root, "#_Root");
            for (int index = 0; index < count; ++index)
            {
                children.push_back(std::make_unique<Element>(("child" + std::to_string(index)).c_str(), &server));
                root->AttachChild(children.back().get());
                Attach(*children.back(), "*");
                Attach(*children.back(), "item");
            }
        }

        void Attach(Element& element, const char* className)
        {
            BraxCore::Vector<StyleClass*> visited;
            element.AttachStyleClass(server.styleServer.FindStyleClass(className), visited);
        }

        Server server{&BenchFonts()};
        std::unique_ptr<Element> root;
        std::vector<std::unique_ptr<Element>> children;
    };
}

// Construction reads the built-in default sheet: 116 declarations.
static void ConstructStyleServer(benchmark::State& state)
{
    for (auto _ : state)
    {
        StyleServer styles;
        benchmark::DoNotOptimize(styles.classes.count);
    }
}
BENCHMARK(ConstructStyleServer);

// One declaration on a class that many elements hold re-resolves it in each.
static void SetAttributeOnSharedClass(benchmark::State& state)
{
    StyledTree tree(static_cast<int>(state.range(0)));
    StyleClass* item = tree.server.styleServer.FindStyleClass("item");
    bool wide = false;
    for (auto _ : state)
    {
        wide = !wide;
        tree.server.styleServer.SetStyleAttribute(*item, "width", -1, wide ? "20px" : "10px");
    }
}
BENCHMARK(SetAttributeOnSharedClass)->Arg(10)->Arg(1000);

// A font size changed at the root reaches every child through inheritance.
static void RefreshRootStack(benchmark::State& state)
{
    StyledTree tree(static_cast<int>(state.range(0)));
    for (auto _ : state)
        tree.root->styleStack.Refresh();
}
BENCHMARK(RefreshRootStack)->Arg(10)->Arg(1000);

// Deleting an element's own class checks every live stack for pointers into it.
static void DeleteOwnClasses(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        StyledTree tree(static_cast<int>(state.range(0)));
        for (auto& child : tree.children)
        {
            std::string name = std::string("#") + child->id;
            tree.server.styleServer.Load(nullptr, (name + " { height: 1px; }").c_str());
            tree.Attach(*child, name.c_str());
        }
        state.ResumeTiming();
        tree.children.clear();
    }
}
BENCHMARK(DeleteOwnClasses)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
