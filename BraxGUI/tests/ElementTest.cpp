/*
 * Tests Element behaviour on the layout fixture: tree links and queries, class stacks with include
 * cycles, opacity and z-index, clipping, the validation work that text and position changes queue,
 * visibility, own classes shared by one id, deletion, font references and the counts of a parent's
 * children. The fixture's helpers make elements through the server, as scripts do, and read font
 * reference counts from the font server's list of loaded fonts. The deletion tests drive the
 * server through Step and SwapRCBuffers because a deleted element is freed only two swaps later,
 * and they check that nothing queued, layered or positioned points at it in between.
 */
#include "LayoutTestFixture.h"

#include <BraxGUI/ElementEventHandler.h>
#include <BraxGUI/StyleKeywords.h>

#include <BraxType/FontServer.h>

#include <functional>
#include <memory>

using namespace BraxGUI;

namespace
{
    class ElementTest : public LayoutTest
    {
    protected:
        // An element made and filed by the server, as scripts make them.
        Element* Create(const char* id, std::vector<const char*> classNames, Element* parent = nullptr)
        {
            // The element is put under its parent before any class is attached; "*" always goes on
            // first and the named classes follow in the given order.
            Element* element = server.CreateElement(id);
            if (parent != nullptr)
                parent->AttachChild(element);
            Attach(element, "*");
            for (const char* name : classNames)
                Attach(element, name);
            return element;
        }

        // Deleted elements are destroyed at the second swap after.
        void Delete(Element* element)
        {
            server.DeleteElement(element, true);
            // After the second swap the element is gone, so a caller must not touch the pointer
            // again.
            server.SwapRCBuffers();
            server.SwapRCBuffers();
        }

        bool IsLoaded(const BraxType::Font* font)
        {
            // A linear walk over the font server's loaded fonts, matched by font pointer.
            for (auto* item = server.fontServer->loadedFonts.root; item != nullptr; item = item->next)
            {
                if (item->value->font == font)
                    return true;
            }
            return false;
        }

        std::int32_t References(const BraxType::Font* font)
        {
            for (auto* item = server.fontServer->loadedFonts.root; item != nullptr; item = item->next)
            {
                if (item->value->font == font)
                    return item->value->referenceCount;
            }
            // A font that is not loaded also gives 0, so 0 cannot tell an unloaded font from one
            // without references.
            return 0;
        }
    };
}

TEST_F(ElementTest, OwnClassIsLookedUpUntilItExists)
{
    // An element with a null id gets the id "", and SetStyle and SetPosition must not fail while
    // it has no own class.
    Element anonymous(nullptr, &server);
    EXPECT_STREQ(anonymous.id, "");
    EXPECT_EQ(anonymous.GetPrimaryStyleClass(), nullptr);
    anonymous.SetStyle("width", "5px");
    anonymous.SetPosition(1, 2);

    // An empty id looks for the class "#", so once that class exists it is found, and the second
    // call returns the same one.
    StyleClass* hash = new StyleClass(&Styles(), "#");
    Styles().classes.Add(hash->name, hash);
    EXPECT_EQ(anonymous.GetPrimaryStyleClass(), hash);
    EXPECT_EQ(anonymous.GetPrimaryStyleClass(), hash);
}

TEST_F(ElementTest, TreeLinksAndQueries)
{
    Element* root = Box("root", "width: 100px;");
    Element* a = Box("a", "", root);
    Element* b = Box("b", "", root);
    Element* grandchild = Box("g", "", a);

    // Attaching a child that is already attached moves it to the end, after b.
    root->AttachChild(a);
    EXPECT_EQ(root->firstChild, b);
    EXPECT_EQ(root->lastChild, a);
    EXPECT_EQ(a->prevSibling, b);
    EXPECT_EQ(a->nextSibling, nullptr);

    // IsAncestor asks whether the argument is an ancestor of this element and excludes the element
    // itself; IsChild reaches grandchildren too.
    EXPECT_FALSE(root->IsAncestor(root));
    EXPECT_TRUE(grandchild->IsAncestor(root));
    EXPECT_TRUE(root->IsChild(grandchild));
    EXPECT_FALSE(b->IsChild(grandchild));
    BraxCore::List<Element*> ancestors;
    // Ancestors come nearest first: the parent a, then the root.
    grandchild->GetAncestors(ancestors);
    ASSERT_NE(ancestors.root, nullptr);
    EXPECT_EQ(ancestors.root->value, a);
    EXPECT_EQ(ancestors.last->value, root);

    // Attaching under itself or a descendant would make a cycle: refused.
    grandchild->AttachChild(root);
    a->AttachChild(a);
    EXPECT_EQ(root->parent, nullptr);
    EXPECT_EQ(a->parent, root);

    // Detaching from the wrong parent changes and queues nothing.
    ClearQueue();
    // b is not grandchild's parent, so nothing changes and nothing is queued.
    b->DetachChild(grandchild, true);
    EXPECT_EQ(grandchild->parent, a);
    EXPECT_TRUE(Queue().empty());
    // A real detach unlinks both ways; with false as the last argument nothing is queued either.
    a->DetachChild(grandchild, false);
    EXPECT_EQ(a->firstChild, nullptr);
    EXPECT_EQ(grandchild->parent, nullptr);
    EXPECT_TRUE(Queue().empty());
}

TEST_F(ElementTest, IncludeCyclesPushEachClassOnce)
{
    LoadStyles("a { width: 1px; } b { height: 1px; }");
    // a and b include each other, and the stack still holds each class once.
    Class("a")->AppendIncludes("b");
    Class("b")->AppendIncludes("a");
    Element* element = MakeElement("e", {"a"});
    EXPECT_EQ(StackNames(element), (std::vector<std::string>{"a", "b", "*"}));
    // b came only through a's include, so detaching a leaves just "*".
    Detach(element, "a");
    EXPECT_EQ(StackNames(element), (std::vector<std::string>{"*"}));
}

TEST_F(ElementTest, OpacityAndLayers)
{
    Element* parent = Box("p", "opacity: 50%; z-index: 3.7;");
    Element* child = Box("c", "opacity: 50%;", parent);
    Element* loud = Box("loud", "opacity: 150; compound-opacity: false; shadow-opacity: 50%;", parent);
    Element* lone = Box("lone", "");
    // A child's opacity multiplies into its parent's: 0.5 times 0.5 gives 0.25.
    EXPECT_FLOAT_EQ(child->GetOpacity(), 0.25f);
    // 150 caps at 1.0, and with compound-opacity false the parent's 0.5 is not multiplied in.
    EXPECT_FLOAT_EQ(loud->GetOpacity(), 1.0f);
    EXPECT_FLOAT_EQ(loud->GetShadowOpacity(), 0.5f);
    // The child has no z-index of its own and reports its parent's 3, taken from 3.7; an element
    // with none anywhere reports 0.
    EXPECT_EQ(child->GetZIndex(), 3);
    EXPECT_EQ(lone->GetZIndex(), 0);
}

TEST_F(ElementTest, ClippingByPositioning)
{
    server.viewportWidth = 800;
    server.viewportHeight = 600;
    Element* parent = Box("p", "positioning: absolute; left: 100px; top: 100px; width: 50px; height: 50px;"
                               "padding-left: 2px; border-left-width: 1.5px;");
    Element* beyond = Box("beyond", "positioning: relative; left: 0px; width: 10px; height: 10px;", parent);
    Element* absolute = Box("abs", "positioning: absolute; left: 10px; top: 20px; width: 5px; height: 5px;", parent);
    Validate();
    Rect absoluteRect, clipped, childrenClip;
    parent->GetClippedRect(0, 0, Rect{0, 0, 800, 600}, absoluteRect, clipped, childrenClip);
    // The children's clip starts inside the parent's near padding and border: 100 + 2 + 1.5 gives
    // 103, while the right edge stays at 100 + 50 = 150.
    EXPECT_EQ(childrenClip.left, 103);
    EXPECT_EQ(childrenClip.right, 150);

    // A flow element wholly right of the clip collapses onto its right edge.
    beyond->x = 200;
    beyond->GetClippedRect(100, 100, childrenClip, absoluteRect, clipped, childrenClip);
    EXPECT_EQ(absoluteRect.left, 300);
    EXPECT_EQ(clipped.left, 300);
    Style("beyond", "positioning", "auto");
    beyond->x = 200;
    // As a flow element at 300, wholly right of a clip ending at 150, both of its clipped edges
    // land on 150.
    beyond->GetClippedRect(100, 100, Rect{103, 100, 150, 150}, absoluteRect, clipped, childrenClip);
    EXPECT_EQ(clipped.left, 150);
    EXPECT_EQ(clipped.right, 150);

    absolute->GetClippedRect(100, 100, Rect{103, 100, 150, 150}, absoluteRect, clipped, childrenClip);
    // An absolute child's own rect keeps its style offsets of 10 and 20, not offset by the
    // parent's 100.
    EXPECT_EQ(absoluteRect.left, 10);
    EXPECT_EQ(absoluteRect.top, 20);
    Rect placed = absolute->GetAbsoluteRect();
    // GetAbsoluteRect adds the parent's origin: left 100 + 10 = 110, bottom 100 + 20 + 5 = 125.
    EXPECT_EQ(placed.left, 110);
    EXPECT_EQ(placed.bottom, 125);
    std::int32_t x = 115, y = 126;
    // The point is made relative to the rect's corner at 110, 120: 115 - 110 = 5 and 126 - 120 =
    // 6.
    absolute->AbsoluteToRelative(x, y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);
}

TEST_F(ElementTest, TextChangesQueueTheTextAndTheAutoSizes)
{
    struct Counter : ElementEventHandler
    {
        void OnTextChanged(Element*) override { ++this->changes; }
        int changes = 0;
    } counter;
    Element* element = Box("e", "width: auto; height: auto;");
    Element* scaled = Box("scaled", "width: 40px; height: auto; font-size: 50%;");
    element->eventHandlers.Append(&counter);
    Validate();
    // With both sizes automatic, new text queues the text command and both size commands, and the
    // handler sees one change.
    element->SetText("Hello");
    EXPECT_TRUE(IsQueued(element->textCommand));
    EXPECT_TRUE(IsQueued(element->updateWidthCommand));
    EXPECT_TRUE(IsQueued(element->updateHeightCommand));
    EXPECT_EQ(counter.changes, 1);
    EXPECT_STREQ(element->GetText(), "Hello");

    ClearQueue();
    // For this element, with a fixed width, an automatic height and a percentage font size, only
    // the text command is queued.
    scaled->SetText("Hello");
    EXPECT_TRUE(IsQueued(scaled->textCommand));
    EXPECT_FALSE(IsQueued(scaled->updateWidthCommand));
    EXPECT_FALSE(IsQueued(scaled->updateHeightCommand));
    element->eventHandlers.Clear();

    // Setting null text leaves GetText returning null.
    element->SetText(nullptr);
    EXPECT_EQ(element->GetText(), nullptr);
}

TEST_F(ElementTest, SetPositionMakesAFlowElementRelative)
{
    Element* parent = Box("p", "width: 100px; height: 100px;");
    Element* element = Box("e", "width: 10px; height: 10px;", parent);
    // SetPosition switches a flow element to relative positioning and keeps the given coordinates,
    // negative ones included.
    element->SetPosition(12, -3);
    Validate();
    EXPECT_EQ(element->styleStack.resolved.positioning->value, Positioning_Relative);
    EXPECT_EQ(element->x, 12);
    EXPECT_EQ(element->y, -3);
}

// Show and Hide write the own class's "visible"; a hidden parent hides a shown
// child, and an element without an own class is left as it is.
TEST_F(ElementTest, ShowAndHideSetTheOwnClassVisibility)
{
    Element* parent = Box("p", "width: 100px; height: 100px;");
    Element* child = Box("c", "width: 10px; height: 10px; visible: false;", parent);
    EXPECT_TRUE(parent->IsVisible());
    EXPECT_FALSE(child->IsVisible());

    child->Show();
    EXPECT_TRUE(child->IsVisible());
    // Show writes "true" into the child's own class "#c".
    EXPECT_STREQ(Styles().GetStyleAttribute(*Class("#c"), "visible").c_str(), "true");

    parent->Hide();
    EXPECT_STREQ(Styles().GetStyleAttribute(*Class("#p"), "visible").c_str(), "false");
    EXPECT_FALSE(parent->IsVisible());
    EXPECT_FALSE(child->IsVisible());
    // Showing a child under a hidden parent leaves it invisible.
    child->Show();
    EXPECT_FALSE(child->IsVisible());

    parent->Show();
    EXPECT_TRUE(parent->IsVisible());
    EXPECT_TRUE(child->IsVisible());
    child->Hide();
    // A second Hide changes nothing and does not touch the parent.
    child->Hide();
    EXPECT_FALSE(child->IsVisible());
    EXPECT_TRUE(parent->IsVisible());

    Element anonymous(nullptr, &server);
    // Without an own class, Hide and Show change nothing and create no class.
    anonymous.Hide();
    anonymous.Show();
    EXPECT_EQ(anonymous.GetPrimaryStyleClass(), nullptr);
}

// Ids are unique by convention only; the own class of a shared id lives
// until the last element of that id goes.
TEST_F(ElementTest, ElementsOfOneIdShareTheirClassUntilTheLastGoes)
{
    LoadStyles("#dup { width: 40px; }");
    Element* first = Create("dup", {"#dup"});
    Element* second = Create("dup", {"#dup"});
    ASSERT_EQ(first->GetPrimaryStyleClass(), Class("#dup"));
    ASSERT_EQ(second->GetPrimaryStyleClass(), Class("#dup"));

    // The first deletion leaves "#dup" in place for the second element, which can still restyle
    // through it.
    Delete(first);
    ASSERT_NE(Styles().FindStyleClass("#dup"), nullptr);
    EXPECT_EQ(second->GetPrimaryStyleClass(), Styles().FindStyleClass("#dup"));
    second->SetStyle("width", "50px");
    Validate();
    EXPECT_EQ(second->width, 50);

    // Deleting the last element of the id removes the class.
    Delete(second);
    EXPECT_EQ(Styles().FindStyleClass("#dup"), nullptr);
}

// A moved element inherits from its new parent, so the old parent's own
// class can go without leaving it a pointer into freed records.
TEST_F(ElementTest, MovedElementsOutliveTheirOldParents)
{
    LoadStyles("#old { font-size: 20px; text-color: #f00; } #new { font-size: 30px; text-color: #00f; }"
               "#kid { font-size: inherit; text-color: inherit; }");
    Element* oldParent = Create("old", {"#old"});
    Element* newParent = Create("new", {"#new"});
    Element* kid = Create("kid", {"#kid"}, oldParent);
    Element* grandchild = Create("grandchild", {}, kid);
    // The grandchild's colour resolves through kid's inherit to a field of the old parent's class.
    ASSERT_EQ(grandchild->styleStack.resolved.textColour, &Class("#old")->textColour);

    // The move happens before the old parent goes, so the resolved pointers already lead to "#new"
    // when "#old" is freed.
    newParent->AttachChild(kid);
    Delete(oldParent);
    EXPECT_EQ(Styles().FindStyleClass("#old"), nullptr);
    EXPECT_EQ(kid->styleStack.resolved.fontSize, &Class("#new")->fontSize);
    EXPECT_EQ(grandchild->styleStack.resolved.textColour, &Class("#new")->textColour);
    kid->styleStack.Refresh();
    Validate();
    // The colour is "#00f", so the blue component is 1.0.
    EXPECT_EQ(grandchild->styleStack.resolved.textColour->b, 1.0f);
}

// A deleted subtree leaves nothing queued and nothing pointing at it; the
// server frees it two swaps later while the rest lays out on.
TEST_F(ElementTest, DeletedSubtreesLeaveTheLayout)
{
    LoadStyles("#list { width: auto; height: auto; } .item { width: 20px; height: 10px; }");
    Element* list = Create("list", {"#list"});
    Element* kept = Create("kept", {".item"}, list);
    Element* doomed = Create("doomed", {".item"}, list);
    Create("doomedChild", {".item"}, doomed);
    doomed->SetText("text");
    Validate();
    // Two items of 10 each stack to a list height of 20.
    EXPECT_EQ(list->height, 20);

    server.DeleteElement(doomed, true);
    // Right after deletion, no queued command refers to the doomed element, even though it had
    // text and a child.
    for (const ValidateCommand* node : Queue())
        EXPECT_NE(node->element, doomed);
    // Steps and swaps alternate until the element is freed; the list then holds only kept and is
    // 10 high.
    server.Step(0.0);
    server.SwapRCBuffers();
    server.Step(0.0);
    server.SwapRCBuffers();
    server.Step(0.0);
    EXPECT_EQ(list->height, 10);
    EXPECT_EQ(list->firstChild, kept);
    EXPECT_EQ(kept->nextSibling, nullptr);
}

// An element holds one reference to its font; a replaced font goes back once
// the quads drawn with it are collected, and a refresh that asks for the same
// font keeps the count.
TEST_F(ElementTest, ReplacedFontsAreGivenBack)
{
    Element* element = Box("e", "width: 200px; height: 50px; font-size: 20px; font-family: dejavu sans;");
    element->SetText("Text");
    Validate();
    BraxType::Font* first = element->textManager.defaultFont;
    // Without font files the server falls back to its built-in default font, and reference counts
    // cannot be checked.
    if (first == &server.fontServer->defaultFont)
        GTEST_SKIP() << "no font files to load";
    std::int32_t references = References(first);
    EXPECT_GE(references, 1);
    // Three refreshes that ask for the same font leave its reference count where it was.
    for (int refresh = 0; refresh < 3; ++refresh)
    {
        element->styleStack.Refresh();
        Validate();
    }
    EXPECT_EQ(element->textManager.defaultFont, first);
    EXPECT_EQ(References(first), references);

    Style("e", "font-size", "30px");
    Validate();
    ASSERT_NE(element->textManager.defaultFont, first);
    // Recorded drawing may still use the old quads and their atlas.
    EXPECT_TRUE(IsLoaded(first));
    // The old font's count is checked only after two swaps and another validation.
    server.SwapRCBuffers();
    server.SwapRCBuffers();
    element->SetText("Other");
    Validate();
    EXPECT_EQ(References(first), references - 1);
}

// Until the server frees a deleted element, a change of a class it held must
// not bring it back into the queue, the layers or the positioned elements,
// which would keep pointers to it past its collection.
TEST_F(ElementTest, ClassChangesPassOverDeletedElements)
{
    LoadStyles(".panel { width: 20px; height: 10px; positioning: absolute; z-index: 2; }");
    Element* root = Create("root", {});
    Element* doomed = Create("doomed", {".panel"}, root);
    Validate();

    server.DeleteElement(doomed, true);
    Validate();
    // Each entry reloads ".panel" with one change, and after each reload the queue, the absolute
    // list and every layer are checked for the doomed element.
    for (const char* change : {"width: 30px", "z-index: 3", "positioning: relative", "positioning: absolute",
                               "visible: false", "font-size: 12px", "enabled: false"})
    {
        LoadStyles((std::string(".panel { ") + change + "; }").c_str());
        for (const ValidateCommand* node : Queue())
            EXPECT_NE(node->element, doomed) << change;
        for (auto* item = server.absoluteElements.root; item != nullptr; item = item->next)
            EXPECT_NE(item->value, doomed) << change;
        for (std::uint32_t index = 0; index < server.layers.count; ++index)
        {
            for (auto* item = server.layers.buffer[index]->value->root; item != nullptr; item = item->next)
                EXPECT_NE(item->value, doomed) << change;
        }
    }
    // Once the element is freed, the root has no children left.
    server.Step(0.0);
    server.SwapRCBuffers();
    server.Step(0.0);
    server.SwapRCBuffers();
    server.Step(0.0);
    EXPECT_EQ(root->firstChild, nullptr);
}

TEST_F(ElementTest, ADeletedFocusedElementIsNotFiledAgainWhenItLosesTheFocus)
{
    // Focus raises the z-index to 4 and makes the panel relative, so losing the focus would change
    // both its layer and its positioning.
    LoadStyles(".panel { width: 20px; height: 10px; positioning: absolute; z-index: 2; }"
               ".panel:focused { z-index: 4; positioning: relative; }");
    Element* root = Create("root", {});
    Element* doomed = Create("doomed", {".panel"}, root);
    Validate();
    server.FocusElement(doomed);
    Validate();
    ASSERT_EQ(server.focusedElement, doomed);

    server.DeleteElement(doomed, true);
    // Deleting the focused element clears the focus at once.
    EXPECT_EQ(server.focusedElement, nullptr);
    for (auto* item = server.absoluteElements.root; item != nullptr; item = item->next)
        EXPECT_NE(item->value, doomed);
    for (std::uint32_t index = 0; index < server.layers.count; ++index)
    {
        for (auto* item = server.layers.buffer[index]->value->root; item != nullptr; item = item->next)
            EXPECT_NE(item->value, doomed);
    }
    // Three frames give the two swaps needed to free the element.
    for (int frame = 0; frame < 3; ++frame)
    {
        server.Step(0.0);
        server.SwapRCBuffers();
    }
    EXPECT_EQ(root->firstChild, nullptr);
}

// The counts of percentage-sized and positioned children follow every way a
// child's style or place can change: attaching, moving, a class's value, a
// detached class, an own style and deletion.
TEST_F(ElementTest, ChildCountsFollowStylesAndMoves)
{
    LoadStyles("pct { width: 50%; height: 10px; } abs { positioning: absolute; width: 5px; height: 50%; }"
               "#a { width: 10px; height: 10px; } #b { width: 10px; height: 10px; }");
    // Recomputes the expected counts from scratch by walking the children; positioned descendants
    // recurse through every level.
    std::function<Element::ChildCounts(const Element*)> recount = [&](const Element* parent) {
        Element::ChildCounts counts;
        for (const Element* child = parent->firstChild; child != nullptr; child = child->nextSibling)
        {
            const ResolvedStyle& style = child->styleStack.resolved;
            counts.percentWidth += style.width->format == Percent ? 1 : 0;
            counts.percentHeight += style.height->format == Percent ? 1 : 0;
            counts.positioned += style.positioning->value != Positioning_Auto ? 1 : 0;
            counts.positionedDescendants += (style.positioning->value != Positioning_Auto ? 1 : 0)
                                            + recount(child).positionedDescendants;
        }
        return counts;
    };
    Element* first = Create("a", {"#a"});
    Element* second = Create("b", {"#b"});
    Element* kid = Create("kid", {"pct"}, first);
    Element* other = Create("other", {"abs"}, first);
    Element* plain = Create("plain", {}, first);
    Element* grandchild = Create("grandchild", {"abs"}, kid);
    Element* top = Create("top", {});
    top->AttachChild(first);
    // The steps run in order and each builds on the state the previous one left.
    const struct
    {
        const char* step;
        std::function<void()> change;
    } steps[] = {
        {"attached", [] {}},
        {"a class's value", [&] { Set(Class("pct"), "width", "7px"); }},
        {"a class's value back", [&] { Set(Class("pct"), "width", "20%"); }},
        {"moved", [&] { second->AttachChild(kid); }},
        {"class detached", [&] { Detach(other, "abs"); }},
        {"class attached", [&] { Attach(plain, "abs"); }},
        {"own style", [&] { Set(Class("abs"), "positioning", "relative"); }},
        {"deleted", [&] { Delete(plain); }},
        {"subtree moved", [&] { top->AttachChild(kid); }},
        {"grandchild unpositioned", [&] { Detach(grandchild, "abs"); }},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.step);
        step.change();
        // After each step all four parents are compared, since a move changes counts at both the
        // old and the new parent.
        for (const Element* parent : {first, second, top, kid})
        {
            const Element::ChildCounts expected = recount(parent);
            EXPECT_EQ(parent->childCounts.percentWidth, expected.percentWidth) << parent->id;
            EXPECT_EQ(parent->childCounts.percentHeight, expected.percentHeight) << parent->id;
            EXPECT_EQ(parent->childCounts.positioned, expected.positioned) << parent->id;
            EXPECT_EQ(parent->childCounts.positionedDescendants, expected.positionedDescendants) << parent->id;
        }
    }
}
