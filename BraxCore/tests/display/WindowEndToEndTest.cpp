/*
 * Drives a shown, focused window with real X clients and checks the exact handler calls that each
 * input produces. The fixture creates a marked 320 by 240 window with a recording handler and
 * keeps its native id as a decimal string for xdotool. Drive runs one external program and
 * compares only the new calls, leaving out motion, paint, move and focus calls, against an exact
 * list. FocusAndPoint must run first so keys reach the window and buttons land at a known point.
 */
#include "../RecordingWindowEventHandler.h"
#include "WindowTestSupport.h"

#include <BraxCore/Key.h>
#include <BraxCore/Window.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace BraxCore;

namespace
{
    using Calls = std::vector<std::string>;

    std::string Call(const char* name, std::initializer_list<std::int32_t> arguments = {})
    {
        return RecordingWindowEventHandler::Call(name, arguments);
    }

    bool Contains(const Calls& calls, const std::string& call)
    {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
}

// A shown window, focused, driven by real X clients: xdotool for input and
// a small python-xlib script for the window manager's close request.
class WindowEndToEnd : public ::testing::Test
{
protected:
    RecordingWindowEventHandler handler;
    WindowHandle window = nullptr;
    std::string windowId;

    void SetUp() override
    {
        this->window = CreateDefaultWindow();
        ASSERT_NE(this->window, nullptr);
        SetWindowProperty(this->window, WindowProperty_DeleteHandle, reinterpret_cast<void*>(1));
        SetWindowProperty(this->window, WindowProperty_EventHandler, &this->handler);
        SetWindowTitle(this->window, "Vantrel window test");
        SetWindowClientSize(this->window, 320, 240);
        ShowWindow(this->window);
        ASSERT_TRUE(PumpUntil([this] { return Heard("Size 320 240") && HeardKind("Paint"); }));

        WindowNativeHandles handles;
        ASSERT_TRUE(GetWindowNativeHandles(this->window, handles));
        // xdotool takes the window id in decimal, which to_string of the native handle gives.
        this->windowId = std::to_string(handles.window);
    }

    void TearDown() override
    {
        DeleteDefaultWindow(this->window);
    }

    bool Heard(const std::string& call) const
    {
        return Contains(this->handler.calls, call);
    }

    bool HeardKind(const std::string& name) const
    {
        for (const std::string& call : this->handler.calls)
            if (call.compare(0, call.find(' '), name) == 0)
                return true;
        return false;
    }

    // The calls that input causes, without pointer motion, painting, moves
    // and focus, which come as the server sees fit.
    Calls InputCalls() const
    {
        return this->handler.Without({"MouseMove", "Paint", "Move", "ReceiveFocus", "LoseFocus"});
    }

    // Runs a driving program and expects exactly these calls from it.
    void Drive(const std::vector<std::string>& program, const Calls& expected)
    {
        SCOPED_TRACE(program.size() > 1 ? program[0] + " " + program[1] : program[0]);
        // Only calls added after this count, so earlier events cannot cause a pass or a failure.
        std::size_t before = InputCalls().size();
        ASSERT_TRUE(RunProgram(program));
        // The result is not asserted here; waiting only until enough calls arrive, and then
        // comparing below, reports a shortfall as a readable list mismatch.
        PumpUntil([&] { return InputCalls().size() >= before + expected.size(); });
        // Anything more would have to arrive within a moment.
        PumpFor(std::chrono::milliseconds(100));
        Calls calls = InputCalls();
        EXPECT_EQ(Calls(calls.begin() + static_cast<std::ptrdiff_t>(before), calls.end()), expected);
    }

    void FocusAndPoint(std::int32_t x, std::int32_t y)
    {
        ASSERT_TRUE(RunProgram({"xdotool", "windowfocus", "--sync", this->windowId}));
        // Focus must be confirmed before the move, since key events go only to the focused window.
        ASSERT_TRUE(PumpUntil([this] { return Heard("ReceiveFocus"); }));
        ASSERT_TRUE(RunProgram({"xdotool", "mousemove", "--sync", "--window", this->windowId,
            std::to_string(x), std::to_string(y)}));
        // Waiting for this exact motion fixes the pointer position that the button calls below
        // report, 40, 50.
        ASSERT_TRUE(PumpUntil([&] { return Heard(Call("MouseMove", {x, y})); }));
    }
};

TEST_F(WindowEndToEnd, InputResizeAndCloseReachTheHandlerInOrder)
{
    FocusAndPoint(40, 50);

    // Typing 'w' expects KeyPressed and KeyReleased with virtual key 87 ('W'), while KeyDown
    // carries the character 119 ('w'); KeyUp also expects 87.
    Drive({"xdotool", "type", "w"},
        {Call("KeyPressed", {87}), Call("KeyDown", {119, 1}), Call("KeyReleased", {87}), Call("KeyUp", {87})});
    Drive({"xdotool", "key", "BackSpace", "F5"},
        {Call("KeyPressed", {8}), Call("KeyDown", {8, 1}), Call("KeyReleased", {8}), Call("KeyUp", {8}),
            Call("KeyPressed", {Key::F5}), Call("KeyDown", {Key::F5, 1}), Call("KeyReleased", {Key::F5}),
            Call("KeyUp", {Key::F5})});
    // The shifted key is expected as '!' in every call, and releasing shift adds the KeyReleased
    // and KeyUp pair with 0, as a generic modifier maps to no key.
    Drive({"xdotool", "keydown", "shift", "keydown", "1", "keyup", "1", "keyup", "shift"},
        {Call("KeyPressed", {'!'}), Call("KeyDown", {'!', 1}), Call("KeyReleased", {'!'}), Call("KeyUp", {'!'}),
            Call("KeyReleased", {0}), Call("KeyUp", {0})});
    Drive({"xdotool", "keydown", "ctrl", "keydown", "a", "keyup", "a", "keyup", "ctrl"},
        {Call("KeyPressed", {1}), Call("KeyDown", {1, 1}), Call("KeyReleased", {1}), Call("KeyUp", {1}),
            Call("KeyReleased", {0}), Call("KeyUp", {0})});
    // Punctuation has no virtual key, so ';' is expected in every call of the sequence.
    Drive({"xdotool", "key", "semicolon"},
        {Call("KeyPressed", {';'}), Call("KeyDown", {';', 1}), Call("KeyReleased", {';'}), Call("KeyUp", {';'})});

    // Button 3 arrives as button 2, at the 40, 50 point set by FocusAndPoint.
    Drive({"xdotool", "click", "3"}, {Call("ButtonDown", {2, 40, 50}), Call("ButtonUp", {2, 40, 50})});
    // Two clicks 100 ms apart at the new point give DoubleClick in place of the second ButtonDown,
    // right after that press and before its release.
    Drive({"xdotool", "mousemove", "--sync", "--window", this->windowId, "100", "110", "click", "--repeat", "2",
              "--delay", "100", "1"},
        {Call("ButtonDown", {1, 100, 110}), Call("ButtonUp", {1, 100, 110}), Call("ButtonDown", {1, 100, 110}),
            Call("DoubleClick", {1, 100, 110}), Call("ButtonUp", {1, 100, 110})});
    // Buttons 4 and 5 turn into wheel steps of +1 and -1 at the pointer's position, not into
    // button calls.
    Drive({"xdotool", "click", "4", "click", "5"}, {Call("Wheel", {1, 100, 110}), Call("Wheel", {-1, 100, 110})});

    // A resize from outside must give exactly one Size call with the new client size.
    Drive({"xdotool", "windowsize", this->windowId, "200", "150"}, {Call("Size", {200, 150})});
    Drive({"/usr/bin/python3", BRAX_TEST_DATA_DIR "/send-close-request.py", this->windowId}, {Call("Close")});

    // A close request leaves the window to its owner.
    WindowNativeHandles handles;
    // After Close has reached the handler, the window still has native handles.
    EXPECT_TRUE(GetWindowNativeHandles(this->window, handles));
}
