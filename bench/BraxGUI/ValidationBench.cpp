/*
 * Times the layout validation of a GUI tree of about a thousand styled elements. ValidationTree
 * loads a four-class sheet, sizes the viewport and drains once. Build then creates 10 panels of 10
 * rows of 9 children, each holding the "*" class and one sheet class, and Drain works off what
 * that leaves on the server's validation queue before delivering the posted events. Destroy
 * deletes the panels and drains again, so one tree object can be built and emptied any number of
 * times. The benchmarks time the full drain after Build, the drain after a shared class changes,
 * and the drain after one element's own width changes.
 */
#include "BenchFonts.h"

#include <BraxGUI/Element.h>
#include <BraxGUI/Server.h>
#include <BraxGUI/StyleClass.h>
#include <BraxGUI/StyleServer.h>

#include <BraxCore/Vector.h>

#include <benchmark/benchmark.h>

#include <string>

using namespace BraxGUI;

namespace
{
    // "row" lays its children out horizontally and centres them, while "panel" and "label" take
    // auto sizes, so a size change inside a row can move its siblings and resize the enclosing
    // panel.
    const char* const sheet =
        "panel { width: auto; height: auto; padding: 4px; border-left-width: 1px; }"
        "row { width: 100%; height: auto; child-plane: horizontal; horizontal-align: center; margin-top: 2px; }"
        "item { width: 30px; height: 12px; margin-left: 1px; margin-right: 1px; }"
        "label { width: auto; height: auto; }";

    // 10 panels of 10 rows of 9 items under the root: 1,010 styled elements,
    // with a text in the first item of every row.
    class ValidationTree
    {
    public:
        ValidationTree()
        {
            this->server.styleServer.Load(nullptr, sheet);
            this->server.SetViewportSize(1280, 720);
            // Works off what loading the sheet and sizing the viewport queued, so the first timed
            // drain sees only the work Build causes.
            Drain();
        }

        void Build()
        {
            Element* root = this->server.GetElementByID("_Root");
            for (int panel = 0; panel < 10; ++panel)
            {
                Element* panelElement = Make("panel" + std::to_string(panel), "panel", root);
                for (int row = 0; row < 10; ++row)
                {
                    // The row id is reused as the prefix of its children's ids, so child 4 of row
                    // 5 in panel 5 is "row5_5_4".
                    std::string rowId = "row" + std::to_string(panel) + "_" + std::to_string(row);
                    Element* rowElement = Make(rowId, "row", panelElement);
                    for (int item = 0; item < 9; ++item)
                    {
                        Element* itemElement = Make(rowId + "_" + std::to_string(item), item == 0 ? "label" : "item",
                                                    rowElement);
                        if (item == 0)
                            itemElement->SetText("Label");
                    }
                }
                // Destroy deletes the tree through these ten pointers; the root is left in place
                // for the next Build.
                this->panels[panel] = panelElement;
            }
        }

        void Destroy()
        {
            for (Element* panel : this->panels)
                this->server.DeleteElement(panel, true);
            Drain();
            this->server.SwapRCBuffers();
            this->server.SwapRCBuffers();
        }

        // The layout part of the server's step, and the delivery of the size
        // events it posts, which the next step would handle.
        void Drain()
        {
            ValidationQueue& queue = this->server.validationQueue;
            // Head is re-read on every pass, so any command queued while another runs is drained
            // too before the events are handled.
            while (queue.head != nullptr)
            {
                ValidateCommand* node = queue.head;
                node->Execute();
                queue.Remove(node);
            }
            this->server.HandleEvents();
        }

        Server server{&BenchFonts()};
        // Null until Build fills them.
        Element* panels[10] = {};

    private:
        Element* Make(const std::string& id, const char* className, Element* parent)
        {
            Element* element = this->server.CreateElement(id.c_str());
            parent->AttachChild(element);
            BraxCore::Vector<StyleClass*> visited;
            element->AttachStyleClass(this->server.styleServer.FindStyleClass("*"), visited);
            // Cleared so the walk for the second class starts with no entries left from the first.
            visited.Clear();
            element->AttachStyleClass(this->server.styleServer.FindStyleClass(className), visited);
            return element;
        }
    };
}

// Everything a freshly loaded document queues, run once.
static void ValidateTreeFromScratch(benchmark::State& state)
{
    ValidationTree tree;
    for (auto _ : state)
    {
        // Building and destroying are paused out and only Drain is timed; each iteration builds
        // into the state the previous Destroy left.
        state.PauseTiming();
        tree.Build();
        state.ResumeTiming();
        tree.Drain();
        state.PauseTiming();
        tree.Destroy();
        state.ResumeTiming();
    }
}
BENCHMARK(ValidateTreeFromScratch)->Unit(benchmark::kMillisecond);

// One declaration of the class that 810 items hold, re-resolved and laid out.
static void ValidateAfterSharedClassChange(benchmark::State& state)
{
    ValidationTree tree;
    tree.Build();
    tree.Drain();
    StyleClass& item = *tree.server.styleServer.FindStyleClass("item");
    bool wide = false;
    for (auto _ : state)
    {
        wide = !wide;
        // The width alternates so every iteration sets a value different from the one before.
        tree.server.styleServer.SetStyleAttribute(item, "width", -1, wide ? "31px" : "30px");
        tree.Drain();
    }
    // Reading a panel width after the loop keeps the layout results in use.
    benchmark::DoNotOptimize(tree.panels[0]->width);
}
BENCHMARK(ValidateAfterSharedClassChange)->Unit(benchmark::kMillisecond);

// One element's own width, which moves its row's centred items and re-derives
// the auto sizes of its panel.
static void ValidateAfterOneElementChange(benchmark::State& state)
{
    ValidationTree tree;
    tree.Build();
    tree.Drain();
    // An own class for one element is loaded and attached untimed, then drained, so the timed loop
    // measures only the change of its width.
    tree.server.styleServer.Load(nullptr, "#row5_5_4 { width: 30px; }");
    // Panel 5, row 5, child 4: an "item" element in the middle of its centred row.
    Element* element = tree.server.GetElementByID("row5_5_4");
    BraxCore::Vector<StyleClass*> visited;
    element->AttachStyleClass(element->GetPrimaryStyleClass(), visited);
    tree.Drain();
    bool wide = false;
    for (auto _ : state)
    {
        wide = !wide;
        element->SetStyle("width", wide ? "50px" : "30px");
        tree.Drain();
    }
    // Panel 5 is the one that holds the changed element.
    benchmark::DoNotOptimize(tree.panels[5]->width);
}
BENCHMARK(ValidateAfterOneElementChange)->Unit(benchmark::kMicrosecond);
