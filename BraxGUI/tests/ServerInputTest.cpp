/*
 * Tests how pointer and key input reach element handlers. On* calls post events, and HandleEvents
 * or the fixture's helpers dispatch them; the watched elements record each callback as "id
 * Callback args". ServerInputTest loads two side-by-side boxes, the left one with a pushed style
 * of half opacity. Deleter deletes its element from inside a chosen callback, which checks that
 * the server drops every reference to it (pushed, focused, hovered, layered and handler lists) and
 * that the collector frees it later. ServerKeyTest focuses an editable field and checks key
 * editing, the cursor blink reset and how a handler's return value is honoured.
 */
#include "ServerTestFixture.h"

#include <BraxCore/Key.h>

#include <string>
#include <vector>

using BraxGUI::Element;
using Lines = std::vector<std::string>;

namespace
{
    // button covers x 10..110 and y 10..60, and other covers x 200..300. The pushed rule lets the
    // tests read the pushed state from the opacity.
    const char* const twoButtons =
        "<style>button:pushed { opacity: 0.5; }</style>"
        "<div id='button' styleclass='button' style='positioning: absolute; left: 10px; top: 10px; width: 100px; height: 50px;' />"
        "<div id='other' style='positioning: absolute; left: 200px; top: 10px; width: 100px; height: 50px;' />";

    // Deletes its element when the named callback reaches it.
    class Deleter : public BraxGUI::ElementEventHandler
    {
    public:
        Deleter(BraxGUI::Server& server, const std::string& when) : server(server), when(when) {}
        void OnLMBDown(Element* e, std::int32_t, std::int32_t) override { Maybe(e, "LMBDown"); }
        void OnPush(Element* e) override { Maybe(e, "Push"); }
        void OnRelease(Element* e) override { Maybe(e, "Release"); }
        void OnPressed(Element* e) override { Maybe(e, "Pressed"); }
        void OnMouseEnter(Element* e) override { Maybe(e, "Enter"); }
        void OnMouseLeave(Element* e) override { Maybe(e, "Leave"); }

        // Compares the callback's name with the one given at construction and deletes the element,
        // subtree included, on a match. Every other callback passes through untouched.
        void Maybe(Element* e, const char* callback)
        {
            if (this->when == callback)
                this->server.DeleteElement(e, true);
        }

        // Held by reference, so the server has to outlive the handler.
        BraxGUI::Server& server;
        std::string when;
    };
}

class ServerInputTest : public ServerTest
{
protected:
    void SetUp() override
    {
        Load(twoButtons);
        Watch("button");
        Watch("other");
    }

    // The pushed look shows as 0.5, and 1.0 otherwise.
    float Opacity(const char* id) { return Get(id)->GetOpacity(); }
};

TEST_F(ServerInputTest, PressMoveOffAndReleaseRaisesNoPressed)
{
    MoveTo(20, 20);
    // Move reports the position relative to the element: (20, 20) minus the button's (10, 10)
    // gives (10, 10).
    EXPECT_EQ(this->calls.lines, (Lines{"button Enter", "button Move 10 10"}));
    this->calls.lines.clear();

    this->server.OnLMBDown();
    this->server.HandleEvents();
    EXPECT_EQ(this->calls.lines, (Lines{"button LMBDown 20 20", "button Push"}));
    EXPECT_EQ(this->server.pushedElement, Get("button"));
    EXPECT_FLOAT_EQ(Opacity("button"), 0.5f);
    this->calls.lines.clear();

    MoveTo(250, 30);
    EXPECT_FLOAT_EQ(Opacity("button"), 1.0f) << "the pushed look ends when the pointer leaves";
    // Still measured from the pushed element after the pointer has left it: 250 - 10 = 240.
    EXPECT_EQ(this->server.pushedMouseX, 240);
    this->calls.lines.clear();

    this->server.OnLMBUp();
    this->server.HandleEvents();
    // The release goes to the element now under the pointer, the pushed one only gets Release, and
    // Pressed is absent because the pointer is no longer on it.
    EXPECT_EQ(this->calls.lines, (Lines{"other LMBUp 250 30", "button Release"}));
    EXPECT_EQ(this->server.pushedElement, nullptr);
}

TEST_F(ServerInputTest, PressAndReleaseOnOneElementRaisesPressed)
{
    MoveTo(20, 20);
    this->calls.lines.clear();
    Click();
    EXPECT_EQ(this->calls.lines,
              (Lines{"button LMBDown 20 20", "button Push", "button LMBUp 20 20", "button Release", "button Pressed"}));
    EXPECT_FLOAT_EQ(Opacity("button"), 1.0f);

    // Without anything under the pointer a press does nothing.
    MoveTo(500, 500);
    this->calls.lines.clear();
    Click();
    // (500, 500) hits only the root, which is not watched, so the log stays empty.
    EXPECT_TRUE(this->calls.lines.empty());
}

// A tap, a remote desktop's click or a quick click at a low frame rate comes
// in one batch with its move: the press and release go where the pointer now
// is, after that move's enter and leave, and at its position.
TEST_F(ServerInputTest, AClickInTheBatchOfItsMoveGoesWhereThePointerNowIs)
{
    MoveTo(250, 30);
    this->calls.lines.clear();
    this->server.OnMouseMove(20, 20);
    this->server.OnLMBDown();
    this->server.OnLMBUp();
    this->server.HandleEvents();
    // The enter on the new element is logged before the leave on the old one, and the press uses
    // the batch's final position.
    EXPECT_EQ(this->calls.lines, (Lines{"button Enter", "other Leave", "button Move 10 10", "button LMBDown 20 20",
                                        "button Push", "button LMBUp 20 20", "button Release", "button Pressed"}));

    // The next update has nothing left to work out.
    this->calls.lines.clear();
    Frame();
    EXPECT_TRUE(this->calls.lines.empty());
}

TEST_F(ServerInputTest, ACancelledReleaseLetsThePushedElementGoWithoutAPress)
{
    MoveTo(20, 20);
    this->server.OnLMBDown();
    this->server.HandleEvents();
    this->calls.lines.clear();

    this->server.OnLMBCancel();
    this->server.HandleEvents();
    // A cancel while an element is pushed gives it the release, but not Pressed, and clears the
    // pushed look.
    EXPECT_EQ(this->calls.lines, (Lines{"button LMBUp 20 20", "button Release"}));
    EXPECT_EQ(this->server.pushedElement, nullptr);
    EXPECT_FLOAT_EQ(Opacity("button"), 1.0f);

    // Without a pushed element it is a plain release; the next click presses.
    this->calls.lines.clear();
    this->server.OnLMBCancel();
    this->server.HandleEvents();
    EXPECT_EQ(this->calls.lines, (Lines{"button LMBUp 20 20"}));
    this->calls.lines.clear();
    Click();
    EXPECT_EQ(this->calls.lines.back(), "button Pressed");
}

TEST_F(ServerInputTest, AHandlerThatDeletesThePressedElementLeavesNoPointerToIt)
{
    // Each pass deletes the victim at a different step of a click, and the document is loaded
    // again for each pass.
    for (const char* when : {"LMBDown", "Push", "Release", "Pressed"})
    {
        SCOPED_TRACE(when);
        // Editable and on top of the button, so a press would also focus it.
        Load("<div id='victim' style='positioning: absolute; z-index: 9; left: 10px; top: 10px; width: 100px; "
             "height: 50px; editable-text: true;' />");
        Element* button = Get("victim");
        Deleter deleter(this->server, when);
        button->eventHandlers.Append(&deleter);
        MoveTo(20, 20);
        ASSERT_EQ(this->server.hoveredElements.root->value, button);

        Click();
        EXPECT_EQ(this->server.pushedElement, nullptr);
        EXPECT_EQ(this->server.focusedElement, nullptr);
        EXPECT_EQ(this->server.textCursor.owner, nullptr);
        for (auto* item = this->server.hoveredElements.root; item != nullptr; item = item->next)
            EXPECT_NE(item->value, button);
        // Marked for collection but not yet freed, so comparing its pointer is still valid here.
        EXPECT_TRUE(this->server.garbageCollector.IsMarked(button));

        // The collector frees it; nothing may touch it afterwards.
        Frame();
        this->server.SwapRCBuffers();
        Frame();
        this->server.SwapRCBuffers();
        EXPECT_EQ(this->server.garbageCollector.elements.root, nullptr);
    }
}

TEST_F(ServerInputTest, AHandlerThatDeletesItsElementStopsTheElementsOtherHandlers)
{
    for (const char* when : {"LMBDown", "Push", "Release", "Pressed", "Leave"})
    {
        SCOPED_TRACE(when);
        Load("<div id='victim' style='positioning: absolute; z-index: 9; left: 10px; top: 10px; width: 100px; "
             "height: 50px;' />");
        Element* victim = Get("victim");
        // First in the list, so that deleting the element empties the list
        // while the walk still has handlers to go.
        Deleter deleter(this->server, when);
        victim->eventHandlers.Append(&deleter);
        // The deleter comes before the recording log, so the log's callback for that step must not
        // run once the element's handler list is emptied.
        victim->eventHandlers.Append(&this->calls);
        MoveTo(20, 20);
        this->calls.lines.clear();

        Click();
        // Moving away triggers the Leave case and lets the pointer leave the victim in the other
        // cases too.
        MoveTo(500, 500);
        EXPECT_TRUE(this->server.garbageCollector.IsMarked(victim));
        EXPECT_EQ(victim->eventHandlers.root, nullptr);
        // The prefix "victim Push" does not match "victim Pressed", so each step is checked only
        // against its own callback.
        const std::string skipped = std::string("victim ") + when;
        for (const std::string& line : this->calls.lines)
            EXPECT_NE(line.substr(0, skipped.size()), skipped);
        Frame();
        Frame();
    }
}

TEST_F(ServerInputTest, AnElementDeletedWhenThePointerEntersItIsNotHovered)
{
    Element* button = Get("button");
    Deleter deleter(this->server, "Enter");
    button->eventHandlers.Append(&deleter);
    MoveTo(20, 20);
    EXPECT_TRUE(this->server.garbageCollector.IsMarked(button));
    for (auto* item = this->server.hoveredElements.root; item != nullptr; item = item->next)
        EXPECT_NE(item->value, button);
    Frame();
    Frame();
    EXPECT_EQ(this->server.garbageCollector.elements.root, nullptr);
    MoveTo(21, 21);
    // The button's spot now hits the root, so nothing freed is hovered.
    EXPECT_STREQ(this->server.hoveredElements.root->value->id, "_Root");
}

TEST_F(ServerInputTest, AnElementDeletedWhenThePointerLeavesItIsForgottenWithoutHarm)
{
    Element* button = Get("button");
    Deleter deleter(this->server, "Leave");
    button->eventHandlers.Append(&deleter);
    MoveTo(20, 20);
    ASSERT_EQ(this->server.hoveredElements.root->value, button);

    // The hover list that is being walked loses the element inside its own leave.
    MoveTo(500, 500);
    EXPECT_TRUE(this->server.garbageCollector.IsMarked(button));
    for (auto* item = this->server.hoveredElements.root; item != nullptr; item = item->next)
        EXPECT_NE(item->value, button);
    EXPECT_STREQ(this->server.hoveredElements.root->value->id, "_Root");
}

TEST_F(ServerInputTest, AScriptThatDeletesItsElementOnEnterOrLeaveLeavesItInNoLayer)
{
    for (const char* event : {"OnMouseEnter", "OnMouseLeave"})
    {
        SCOPED_TRACE(event);
        // While hovered, the style raises the victim to layer 10, so the hover change that follows
        // the deletion would move it to a new layer unless the deletion is respected.
        Load("<style>#victim:hovered { z-index: 10; }</style>"
             "<div id='victim' style='positioning: absolute; z-index: 9; left: 10px; top: 10px; width: 100px; "
             "height: 50px;' />");
        Element* victim = Get("victim");
        // For example "victim:OnMouseEnter(function() victim:Delete() end)".
        std::string script = std::string("victim:") + event + "(function() victim:Delete() end)";
        ASSERT_TRUE(this->server.scriptServer.ExecuteChunk(script.c_str()));
        MoveTo(20, 20);
        if (std::string(event) == "OnMouseLeave")
            MoveTo(500, 500);
        ASSERT_TRUE(this->server.garbageCollector.IsMarked(victim));
        // The look that follows the deletion must not file the element again.
        EXPECT_EQ(this->server.FindElementLayer(*victim), nullptr);
        for (auto* item = this->server.hoveredElements.root; item != nullptr; item = item->next)
            EXPECT_NE(item->value, victim);
        Frame();
        Frame();
        // Pointing at the freed element's former spot once more must not touch it.
        MoveTo(20, 20);
    }
}

TEST_F(ServerInputTest, OtherButtonsAndTheWheelReachTheHoveredElement)
{
    MoveTo(20, 20);
    this->calls.lines.clear();
    this->server.OnRMBDoubleClick();
    this->server.OnMMBDoubleClick();
    this->server.OnLMBDoubleClick();
    this->server.OnRMBDown();
    this->server.OnMouseWheel(-120, 30, 40);
    this->server.HandleEvents();
    // The events are dispatched in the order they were posted, all to the hovered button, with the
    // pointer position (20, 20).
    EXPECT_EQ(this->calls.lines, (Lines{"button RMBDoubleClick 20 20", "button MMBDoubleClick 20 20",
                                        "button LMBDoubleClick 20 20", "button RMBDown 20 20",
                                        "button Wheel -120 20 30"}));
}

TEST_F(ServerInputTest, HoverSetsTheElementsCursorAndAPressDropsTheFocus)
{
    Style("other", "cursor", "hand");
    MoveTo(250, 20);
    // other asked for "hand", which is id 3, and one cursor message was sent. The button has no
    // cursor of its own and gets the arrow, id 1.
    EXPECT_EQ(this->server.currentCursor, 3);
    EXPECT_EQ(this->messages.cursors, (std::vector<int>{3}));
    MoveTo(20, 20);
    EXPECT_EQ(this->server.currentCursor, 1);

    this->server.FocusElement(Get("other"));
    Click();
    // A press on an element that cannot be edited drops the focus that FocusElement had set,
    // together with the text cursor.
    EXPECT_EQ(this->server.focusedElement, nullptr) << "the button is not editable";
    EXPECT_EQ(this->server.textCursor.owner, nullptr);
}

class ServerKeyTest : public ServerTest
{
protected:
    void SetUp() override
    {
        // The field holds "ab" and is editable. Clicking inside it focuses it with the cursor at
        // index 0.
        Load("<div id='field' style='positioning: absolute; left: 10px; top: 10px; width: 200px; height: 30px; "
             "editable-text: true;'>ab</div>");
        Watch("field");
        MoveTo(11, 11);
        Click();
        ASSERT_EQ(this->server.focusedElement, Get("field"));
        this->calls.lines.clear();
    }

    // Returns an empty string when the text manager has no content, instead of calling GetText.
    std::string Text() { return Get("field")->textManager.HasContent() ? Get("field")->GetText() : ""; }

    // Posts the key and runs a frame, so the event is handled before the next check.
    void Key(std::int32_t key)
    {
        this->server.OnKeyDown(key);
        Frame();
    }
};

TEST_F(ServerKeyTest, KeysEditTheFocusedElementsText)
{
    EXPECT_EQ(Get("field")->textManager.cursorIndex, 0u) << "the press put the cursor before the text";
    Key('x');
    // Trace: 'x' goes in at index 0 giving "xab" with the cursor at 1; Right moves it to 2; Delete
    // removes 'b' giving "xa"; Backspace removes 'a' before the cursor giving "x"; Escape leaves
    // the text alone.
    EXPECT_EQ(Text(), "xab");
    Key(BraxCore::Key::Right);
    Key(BraxCore::Key::Delete);
    EXPECT_EQ(Text(), "xa");
    Key(BraxCore::Key::Backspace);
    EXPECT_EQ(Text(), "x");
    Key(BraxCore::Key::Escape);
    EXPECT_EQ(Text(), "x");
    // One KeyDown line for each of the five keys.
    EXPECT_EQ(this->calls.lines.size(), 5u);
}

TEST_F(ServerKeyTest, BackspaceAtTheStartChangesNothingButRestartsTheBlink)
{
    // Advances the blink timer, so that its reset to 0 below is visible.
    this->server.Step(0.4);
    Key(BraxCore::Key::Backspace);
    Key(BraxCore::Key::Left);
    EXPECT_EQ(Text(), "ab");
    EXPECT_EQ(this->server.textCursor.blinkTime, 0.0);
    EXPECT_TRUE(this->server.textCursor.visible);
}

TEST_F(ServerKeyTest, AHandlerReturningFalseStopsTheEditButNotTheOtherHandlers)
{
    CallLog second;
    Get("field")->eventHandlers.Append(&second);
    // The first handler's false stops the edit, but the second handler still receives the KeyDown
    // with 122, the code of 'z'.
    this->calls.keyDownResult = false;
    Key('z');
    EXPECT_EQ(Text(), "ab");
    EXPECT_EQ(second.lines, (Lines{"field KeyDown 122"}));
    // second is a local, so it is removed from the element's list before it goes out of scope.
    Get("field")->eventHandlers.Clear();
}

TEST_F(ServerKeyTest, KeysWithoutFocusPostNothing)
{
    this->server.FocusElement(nullptr);
    this->server.OnKeyDown('a');
    this->server.OnKeyUp('a');
    // Without a focused element the key calls put nothing in the queue.
    EXPECT_EQ(this->server.eventQueue.count, 0u);
}

TEST_F(ServerTest, ASizeChangeReachesTheHandlersOnceAtTheNextEventHandling)
{
    Load("<div id='box' style='positioning: absolute; width: 10px; height: 10px;' />");
    Watch("box");
    Style("box", "width", "20");
    Style("box", "height", "30");
    this->server.Step(0.0);
    this->server.Step(0.0);
    // Two style changes before the steps produce a single Size callback, carrying the final width.
    EXPECT_EQ(this->calls.lines, (Lines{"box Size"}));
    EXPECT_EQ(Get("box")->width, 20);
}
