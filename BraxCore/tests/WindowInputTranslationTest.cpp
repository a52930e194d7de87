/*
 * Tests the path from decoded X window input to handler calls. Helpers build WindowInput values;
 * WindowInputTranslator::Translate turns each into zero or more WindowMessages, and
 * WindowMessageDispatcher::Dispatch turns those into calls on a RecordingWindowEventHandler, whose
 * recorded calls are compared with expected lists. The translator keeps state between inputs, such
 * as held keys, modifiers, the last click, window geometry and focus, so table-driven tests
 * replace it with a fresh one before each case. Other tests cover typed text decoding into code
 * points, wheel notches, double-click limits and a handler deleting the dispatcher while it is
 * dispatching.
 */
#include "../platform/x11/KeySymbolMap.h"
#include "../source/WindowInputTranslator.h"
#include "../source/WindowMessageDispatcher.h"
#include "RecordingWindowEventHandler.h"

#include <BraxCore/Key.h>
#include <BraxCore/VirtualKey.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

using namespace BraxCore;

namespace
{
    using Calls = std::vector<std::string>;

    std::string Call(const char* name, std::initializer_list<std::int32_t> arguments = {})
    {
        // Builds each expected entry the same way the handler records its calls, so the lists
        // compare as equal.
        return RecordingWindowEventHandler::Call(name, arguments);
    }

    // X key symbols and key codes of a US keyboard.
    enum KeySymbol : unsigned long
    {
        // Only the special keys the cases press; letters, digits and punctuation pass their
        // character as the key symbol.
        SymbolBackspace = 0xFF08, SymbolReturn = 0xFF0D, SymbolLeft = 0xFF51, SymbolF5 = 0xFFC2, SymbolF10 = 0xFFC7,
        SymbolShift = 0xFFE1, SymbolControl = 0xFFE3, SymbolAlt = 0xFFE9,
    };
    enum ScanCode : std::uint32_t
    {
        // Given as scanCode in the inputs; ScanExtra is used only with the symbol of a character
        // beyond the basic plane.
        ScanOne = 10, ScanBackspace = 22, ScanW = 25, ScanReturn = 36, ScanControl = 37, ScanA = 38, ScanSemicolon = 47,
        ScanShift = 50, ScanAlt = 64, ScanSpace = 65, ScanF5 = 71, ScanF10 = 76, ScanLeft = 113, ScanExtra = 200,
    };

    // virtualKey comes from the real X symbol map, so each case also goes through
    // VirtualKeyFromKeySymbol; typed characters are appended and counted as AddTyped would.
    WindowInput KeyInput(bool down, std::uint32_t scanCode, unsigned long keySymbol,
        std::initializer_list<std::int32_t> typed, bool altHeld)
    {
        WindowInput input;
        input.kind = down ? WindowInput::Kind::KeyDown : WindowInput::Kind::KeyUp;
        input.scanCode = scanCode;
        input.virtualKey = VirtualKeyFromKeySymbol(keySymbol);
        input.altHeld = altHeld;
        for (std::int32_t character : typed)
            input.characters[input.characterCount++] = character;
        return input;
    }

    WindowInput Press(std::uint32_t scanCode, unsigned long keySymbol, std::initializer_list<std::int32_t> typed = {},
        bool altHeld = false)
    {
        // The cases pass at most one typed character.
        return KeyInput(true, scanCode, keySymbol, typed, altHeld);
    }

    WindowInput Release(std::uint32_t scanCode, unsigned long keySymbol, bool altHeld = false)
    {
        // A release carries no typed text.
        return KeyInput(false, scanCode, keySymbol, {}, altHeld);
    }

    // time is the server time in milliseconds that decides double clicks; it defaults to 0.
    WindowInput ButtonInput(bool down, std::int32_t button, std::int32_t x, std::int32_t y, std::uint32_t time = 0)
    {
        WindowInput input;
        input.kind = down ? WindowInput::Kind::ButtonDown : WindowInput::Kind::ButtonUp;
        input.button = button;
        input.x = x;
        input.y = y;
        input.time = time;
        return input;
    }

    WindowInput RectangleInput(WindowInput::Kind kind, std::int32_t x, std::int32_t y, std::int32_t width,
        std::int32_t height, std::int32_t following = 0)
    {
        WindowInput input;
        input.kind = kind;
        input.x = x;
        input.y = y;
        input.width = width;
        input.height = height;
        // following counts the exposures still to come in the same batch; 0 marks the last.
        input.exposuresFollowing = following;
        return input;
    }

    // Input with only a kind, for focus and close events.
    WindowInput Simple(WindowInput::Kind kind)
    {
        WindowInput input;
        input.kind = kind;
        return input;
    }
}

// Decoded events go through the translator and the message rules to a
// handler, exactly as a pumped window does.
class WindowInputTranslation : public ::testing::Test
{
protected:
    // The translator and dispatcher carry state from one Feed call to the next within a test.
    WindowInputTranslator translator;
    WindowMessageDispatcher dispatcher;
    RecordingWindowEventHandler handler;

    void Feed(const WindowInput& input)
    {
        std::vector<WindowMessage> messages;
        // One input may give no message, as F10 or an Alt chord does, or several.
        this->translator.Translate(input, messages);
        for (const WindowMessage& message : messages)
            this->dispatcher.Dispatch(message, this->handler);
    }

    void Feed(const std::vector<WindowInput>& inputs)
    {
        for (const WindowInput& input : inputs)
            Feed(input);
    }
};

TEST_F(WindowInputTranslation, KeysReportTheirIdentityOnPressAndRelease)
{
    struct Case
    {
        const char* name;
        std::vector<WindowInput> inputs;
        Calls calls;
    };
    // A letter press reports its upper-case key, 87 for w, to KeyPressed, and its typed character,
    // 119, with repeat count 1 to KeyDown. A repeated press while the key is held gives only
    // KeyDown. Shift alone gives no press and releases with key 0. A key pressed with a modifier
    // releases with the same code it pressed, so both calls match.
    const Case cases[] = {
        {"letter without shift: press names the upper-case key, key down carries the character",
            {Press(ScanW, 'w', {'w'}), Release(ScanW, 'w')},
            {Call("KeyPressed", {87}), Call("KeyDown", {119, 1}), Call("KeyReleased", {87}), Call("KeyUp", {87})}},
        {"held letter repeats only its key down",
            {Press(ScanA, 'a', {'a'}), Press(ScanA, 'a', {'a'}), Press(ScanA, 'a', {'a'}), Release(ScanA, 'a')},
            {Call("KeyPressed", {65}), Call("KeyDown", {97, 1}), Call("KeyDown", {97, 1}), Call("KeyDown", {97, 1}),
                Call("KeyReleased", {65}), Call("KeyUp", {65})}},
        {"held backspace comes through its key down; its character is ignored",
            {Press(ScanBackspace, SymbolBackspace, {8}), Press(ScanBackspace, SymbolBackspace, {8}),
                Release(ScanBackspace, SymbolBackspace)},
            {Call("KeyPressed", {8}), Call("KeyDown", {8, 1}), Call("KeyDown", {8, 1}), Call("KeyReleased", {8}),
                Call("KeyUp", {8})}},
        {"return", {Press(ScanReturn, SymbolReturn, {13}), Release(ScanReturn, SymbolReturn)},
            {Call("KeyPressed", {13}), Call("KeyDown", {13, 1}), Call("KeyReleased", {13}), Call("KeyUp", {13})}},
        {"space comes through its character", {Press(ScanSpace, ' ', {' '}), Release(ScanSpace, ' ')},
            {Call("KeyPressed", {32}), Call("KeyDown", {32, 1}), Call("KeyReleased", {32}), Call("KeyUp", {32})}},
        {"F5", {Press(ScanF5, SymbolF5), Release(ScanF5, SymbolF5)},
            {Call("KeyPressed", {Key::F5}), Call("KeyDown", {Key::F5, 1}), Call("KeyReleased", {Key::F5}),
                Call("KeyUp", {Key::F5})}},
        {"arrow", {Press(ScanLeft, SymbolLeft), Press(ScanLeft, SymbolLeft), Release(ScanLeft, SymbolLeft)},
            {Call("KeyPressed", {Key::Left}), Call("KeyDown", {Key::Left, 1}), Call("KeyDown", {Key::Left, 1}),
                Call("KeyReleased", {Key::Left}), Call("KeyUp", {Key::Left})}},
        {"F10 is kept by the system", {Press(ScanF10, SymbolF10), Release(ScanF10, SymbolF10)}, {}},
        {"keys with Alt are kept by the system",
            {Press(ScanAlt, SymbolAlt), Press(ScanW, 'w', {'w'}, true), Release(ScanW, 'w', true),
                Release(ScanAlt, SymbolAlt, true)},
            {}},
        {"shift makes no press and releases with 0",
            {Press(ScanShift, SymbolShift), Press(ScanShift, SymbolShift), Release(ScanShift, SymbolShift)},
            {Call("KeyReleased", {0}), Call("KeyUp", {0})}},
        {"shifted digit releases with the character it pressed",
            {Press(ScanShift, SymbolShift), Press(ScanOne, '1', {'!'}), Release(ScanOne, '1'),
                Release(ScanShift, SymbolShift)},
            {Call("KeyPressed", {'!'}), Call("KeyDown", {'!', 1}), Call("KeyReleased", {'!'}), Call("KeyUp", {'!'}),
                Call("KeyReleased", {0}), Call("KeyUp", {0})}},
        {"control letter releases with the control character it pressed",
            {Press(ScanControl, SymbolControl), Press(ScanA, 'a', {1}), Release(ScanA, 'a'),
                Release(ScanControl, SymbolControl)},
            {Call("KeyPressed", {1}), Call("KeyDown", {1, 1}), Call("KeyReleased", {1}), Call("KeyUp", {1}),
                Call("KeyReleased", {0}), Call("KeyUp", {0})}},
        {"punctuation releases with its character", {Press(ScanSemicolon, ';', {';'}), Release(ScanSemicolon, ';')},
            {Call("KeyPressed", {';'}), Call("KeyDown", {';', 1}), Call("KeyReleased", {';'}), Call("KeyUp", {';'})}},
        {"a key pressed before Alt still comes up",
            {Press(ScanW, 'w', {'w'}), Press(ScanAlt, SymbolAlt), Release(ScanW, 'w', true),
                Release(ScanAlt, SymbolAlt, true)},
            {Call("KeyPressed", {87}), Call("KeyDown", {119, 1}), Call("KeyReleased", {87}), Call("KeyUp", {87})}},
        {"a character beyond the basic plane arrives whole",
            {Press(ScanExtra, 0x101F600, {0x1F600}), Release(ScanExtra, 0x101F600)},
            {Call("KeyPressed", {0x1F600}), Call("KeyDown", {0x1F600, 1}), Call("KeyReleased", {0x1F600}),
                Call("KeyUp", {0x1F600})}},
        {"a press after the focus went away is a new press",
            {Press(ScanW, 'w', {'w'}), Simple(WindowInput::Kind::FocusLost), Press(ScanW, 'w', {'w'})},
            {Call("KeyPressed", {87}), Call("KeyDown", {119, 1}), Call("KeyPressed", {87}), Call("KeyDown", {119, 1})}},
    };
    // Each case starts from fresh objects: a key still held or Shift still down from the case
    // before would change what a press reports.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WindowInputTranslator freshTranslator;
        WindowMessageDispatcher freshDispatcher;
        // Assigning default-constructed objects is how the fixture's members are reset in place.
        this->translator = freshTranslator;
        this->dispatcher = freshDispatcher;
        this->handler.calls.clear();
        Feed(c.inputs);
        EXPECT_EQ(this->handler.calls, c.calls);
    }
}

// AddTypedUtf8 decodes the text into code points and stops at a sequence cut off by the end of the
// text; AddTypedLatin1 gives each byte as the code point of the same value. characters takes at
// most 16, so of 26 letters only a to p arrive.
TEST(WindowInputText, TypedTextArrivesAsWholeCodePoints)
{
    struct Case
    {
        const char* name;
        const char* text;
        bool utf8;
        std::vector<std::int32_t> characters;
    };
    const Case cases[] = {
        {"ASCII", "w", true, {'w'}},
        {"two-byte and four-byte sequences", "\xC3\xA9\xF0\x9F\x98\x80", true, {0xE9, 0x1F600}},
        {"a cut sequence ends the text", "a\xF0\x9F", true, {'a'}},
        {"Latin-1", "\xE9\x01", false, {0xE9, 1}},
        {"more than fit", "abcdefghijklmnopqrstuvwxyz", true,
            {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p'}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WindowInput input;
        // The length excludes the terminator, so the cut case passes 3 bytes and the decoder must
        // notice the missing continuation itself.
        std::int32_t length = static_cast<std::int32_t>(std::string(c.text).size());
        if (c.utf8)
            input.AddTypedUtf8(c.text, length);
        else
            input.AddTypedLatin1(c.text, length);
        EXPECT_EQ(std::vector<std::int32_t>(input.characters, input.characters + input.characterCount), c.characters);
    }
}

TEST_F(WindowInputTranslation, ButtonsOneThreeTwoAreLeftRightMiddle)
{
    // X buttons 1, 3 and 2 arrive as handler buttons 1, 2 and 3, and button 8 gives no call.
    // Presses are 2000 ms apart so that none pairs into a double click.
    Feed({ButtonInput(true, 1, 5, 6, 0), ButtonInput(false, 1, 5, 6, 10), ButtonInput(true, 3, 7, 8, 2000),
        ButtonInput(false, 3, 7, 8, 2010), ButtonInput(true, 2, -1, -2, 4000), ButtonInput(false, 2, -1, -2, 4010),
        ButtonInput(true, 8, 0, 0, 6000), ButtonInput(false, 8, 0, 0, 6010)});
    EXPECT_EQ(this->handler.calls, (Calls{Call("ButtonDown", {1, 5, 6}), Call("ButtonUp", {1, 5, 6}),
        Call("ButtonDown", {2, 7, 8}), Call("ButtonUp", {2, 7, 8}), Call("ButtonDown", {3, -1, -2}),
        Call("ButtonUp", {3, -1, -2})}));
}

TEST_F(WindowInputTranslation, ButtonsFourAndFiveTurnTheWheelOneNotch)
{
    // Each press of 4 or 5 gives one Wheel call of +1 or -1 at its position; releases give
    // nothing.
    Feed({ButtonInput(true, 4, 10, 20), ButtonInput(false, 4, 10, 20), ButtonInput(true, 5, 11, 21),
        ButtonInput(false, 5, 11, 21)});
    EXPECT_EQ(this->handler.calls, (Calls{Call("Wheel", {1, 10, 20}), Call("Wheel", {-1, 11, 21})}));
}

TEST_F(WindowInputTranslation, WheelDeltaCountsWholeNotches)
{
    struct Case { std::int32_t delta; std::int32_t notches; };
    // Notches are the delta divided by 120, cut toward zero: 240 gives 2, 60 gives 0 and -359
    // gives -2.
    const Case cases[] = {{240, 2}, {120, 1}, {-120, -1}, {60, 0}, {-60, 0}, {-359, -2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.delta);
        this->handler.calls.clear();
        WindowMessage message;
        message.code = WindowMessageCode::MouseWheel;
        message.wheelDelta = c.delta;
        this->dispatcher.Dispatch(message, this->handler);
        EXPECT_EQ(this->handler.calls, (Calls{Call("Wheel", {c.notches, 0, 0})}));
    }
}

TEST_F(WindowInputTranslation, DoubleClickComesAfterTheSecondPressAndPairsOnlyTwoPresses)
{
    // The second press, 200 ms and one pixel from the first, gives DoubleClick right after its
    // ButtonDown. The third is as close to the second, but that press is already used by a pair,
    // so it stays a single click.
    Feed({ButtonInput(true, 1, 50, 60, 1000), ButtonInput(false, 1, 50, 60, 1050),
        ButtonInput(true, 1, 51, 59, 1200), ButtonInput(false, 1, 51, 59, 1250),
        ButtonInput(true, 1, 51, 59, 1400), ButtonInput(false, 1, 51, 59, 1450)});
    EXPECT_EQ(this->handler.calls, (Calls{Call("ButtonDown", {1, 50, 60}), Call("ButtonUp", {1, 50, 60}),
        Call("ButtonDown", {1, 51, 59}), Call("DoubleClick", {1, 51, 59}), Call("ButtonUp", {1, 51, 59}),
        Call("ButtonDown", {1, 51, 59}), Call("ButtonUp", {1, 51, 59})}));
}

TEST_F(WindowInputTranslation, DoubleClickNeedsTheSameButtonWithinTimeAndDistance)
{
    struct Case
    {
        const char* name;
        std::int32_t secondButton;
        std::uint32_t firstTime;
        std::uint32_t secondTime;
        std::int32_t dx;
        std::int32_t dy;
        bool doubleClick;
    };
    // The second press must be the same button, at most 500 ms later and less than 5 pixels away
    // on each axis. Time is compared as an unsigned difference: from 0xFFFFFF00 to 0xA0 is 0x1A0,
    // 416 ms, within the limit, while 999 after 1000 wraps to a huge gap.
    const Case cases[] = {
        {"at once", 1, 1000, 1000, 0, 0, true},
        {"500 ms later", 1, 1000, 1500, 0, 0, true},
        {"501 ms later", 1, 1000, 1501, 0, 0, false},
        {"4 pixels away on both axes", 1, 1000, 1100, 4, -4, true},
        {"5 pixels to the right", 1, 1000, 1100, 5, 0, false},
        {"5 pixels up", 1, 1000, 1100, 0, -5, false},
        {"another button", 3, 1000, 1100, 0, 0, false},
        {"server time wrapped", 1, 0xFFFFFF00u, 0xA0u, 0, 0, true},
        {"earlier time", 1, 1000, 999, 0, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WindowInputTranslator freshTranslator;
        this->translator = freshTranslator;
        this->handler.calls.clear();
        // The release shares the first press's time; only the second press varies.
        Feed({ButtonInput(true, 1, 100, 100, c.firstTime), ButtonInput(false, 1, 100, 100, c.firstTime),
            ButtonInput(true, c.secondButton, 100 + c.dx, 100 + c.dy, c.secondTime)});
        bool sawDoubleClick = false;
        for (const std::string& call : this->handler.calls)
            sawDoubleClick = sawDoubleClick || call.rfind("DoubleClick", 0) == 0;
        EXPECT_EQ(sawDoubleClick, c.doubleClick);
    }
}

TEST_F(WindowInputTranslation, WindowStateReportsOnlyChanges)
{
    using Kind = WindowInput::Kind;
    // The first geometry reports Move and Size, a repeat reports nothing, and a change reports
    // only what changed. Exposures 0,0,10,10, then 20,5,10,10, then 2,2,4,4 merge into one Paint
    // of their bounding box, 0,0 to 30,15, sent with the last of the batch. Repeated focus changes
    // are dropped.
    Feed({RectangleInput(Kind::Geometry, 10, 20, 300, 200), RectangleInput(Kind::Geometry, 10, 20, 300, 200),
        RectangleInput(Kind::Geometry, 10, 20, 400, 250), RectangleInput(Kind::Geometry, 15, 20, 400, 250),
        RectangleInput(Kind::Exposure, 0, 0, 10, 10, 2), RectangleInput(Kind::Exposure, 20, 5, 10, 10, 1),
        RectangleInput(Kind::Exposure, 2, 2, 4, 4, 0), Simple(Kind::FocusGained), Simple(Kind::FocusGained),
        Simple(Kind::FocusLost), Simple(Kind::FocusLost), Simple(Kind::CloseRequest)});
    EXPECT_EQ(this->handler.calls, (Calls{Call("Move", {10, 20}), Call("Size", {300, 200}), Call("Size", {400, 250}),
        Call("Move", {15, 20}), Call("Paint", {0, 0, 30, 15}), Call("ReceiveFocus"), Call("LoseFocus"),
        Call("Close")}));
}

namespace
{
    // Deletes the window's rules on the first key press, as a handler that
    // closes its window on a key does; the calls of the same message go on.
    class DeletingWindowEventHandler : public RecordingWindowEventHandler
    {
    public:
        // Set to null after the delete so the test can see that it happened.
        WindowMessageDispatcher* dispatcher = nullptr;

        void OnKeyPressed(std::int32_t key) override
        {
            RecordingWindowEventHandler::OnKeyPressed(key);
            // Dispatch is still running on this object; the expected KeyDown call after this point
            // shows it goes on without touching the deleted dispatcher.
            delete this->dispatcher;
            this->dispatcher = nullptr;
        }
    };
}

TEST(WindowMessageRules, AHandlerMayDeleteTheWindowFromAKeyPress)
{
    struct Case { const char* name; std::uint32_t code; std::int32_t key; Calls calls; };
    // A KeyDown message with the Return virtual key reports 13 to both calls; a Char message for w
    // reports key 87 and character 119, as the translated path does.
    const Case cases[] = {
        {"key down", WindowMessageCode::KeyDown, VirtualKey::Return, {Call("KeyPressed", {13}), Call("KeyDown", {13, 1})}},
        {"character", WindowMessageCode::Char, 'w', {Call("KeyPressed", {87}), Call("KeyDown", {119, 1})}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DeletingWindowEventHandler handler;
        handler.dispatcher = new WindowMessageDispatcher();
        WindowMessage message;
        message.code = c.code;
        message.key = c.key;
        // Same value as ScanReturn; the message is filled by hand, with no translator in between.
        message.scanCode = 36;
        message.repeatCount = 1;
        // Kept locally because the handler clears its own pointer during the call.
        WindowMessageDispatcher* dispatcher = handler.dispatcher;
        dispatcher->Dispatch(message, handler);
        EXPECT_EQ(handler.dispatcher, nullptr);
        EXPECT_EQ(handler.calls, c.calls);
    }
}
