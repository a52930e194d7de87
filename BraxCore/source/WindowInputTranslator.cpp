/*
 * Converts platform-neutral WindowInput events into WindowMessage values, appending zero or more
 * messages per event. Translate switches on the event kind and hands the stateful kinds to
 * helpers. The translator remembers held physical keys, the last unpaired button press, a merged
 * exposure rectangle, the last position and size, and focus. That state carries across calls, so
 * one translator must see a window's events in order.
 */
#include "WindowInputTranslator.h"

#include <BraxCore/VirtualKey.h>

#include <algorithm>
#include <cstdlib>

namespace BraxCore
{
    namespace
    {
        // The message codes of one window-system button: down, up, double click.
        struct ButtonCodes
        {
            std::uint32_t down;
            std::uint32_t up;
            std::uint32_t doubleClick;
        };

        // X numbers the middle button 2 and the right one 3.
        bool GetButtonCodes(std::int32_t button, ButtonCodes& codes)
        {
            // Any button other than 1 to 3, including the wheel's 4 and 5, gives false, which both
            // callers treat as no message at all.
            switch (button)
            {
            case 1:
                codes = {WindowMessageCode::LeftButtonDown, WindowMessageCode::LeftButtonUp,
                    WindowMessageCode::LeftButtonDoubleClick};
                return true;
            case 2:
                codes = {WindowMessageCode::MiddleButtonDown, WindowMessageCode::MiddleButtonUp,
                    WindowMessageCode::MiddleButtonDoubleClick};
                return true;
            case 3:
                codes = {WindowMessageCode::RightButtonDown, WindowMessageCode::RightButtonUp,
                    WindowMessageCode::RightButtonDoubleClick};
                return true;
            default:
                return false;
            }
        }

        // Keys that the system keeps for itself (menus, window commands): they
        // reach the application as system keys, which its rules ignore.
        bool IsSystemKey(const WindowInput& input)
        {
            // Any key with Alt held counts, as do Alt and F10 alone, so Alt+A gives a
            // SystemKeyDown and no Char.
            return input.altHeld || input.virtualKey == VirtualKey::Alt
                || input.virtualKey == VirtualKey::F10;
        }

        WindowMessage MakeMessage(std::uint32_t code)
        {
            WindowMessage message;
            message.code = code;
            return message;
        }

        WindowMessage MakePointerMessage(std::uint32_t code, const WindowInput& input)
        {
            WindowMessage message = MakeMessage(code);
            message.x = input.x;
            message.y = input.y;
            return message;
        }
    }

    void WindowInputTranslator::Translate(const WindowInput& input, std::vector<WindowMessage>& messages)
    {
        switch (input.kind)
        {
        case WindowInput::Kind::KeyDown:
            TranslateKeyDown(input, messages);
            break;
        case WindowInput::Kind::KeyUp:
            TranslateKeyUp(input, messages);
            break;
        case WindowInput::Kind::ButtonDown:
            TranslateButtonDown(input, messages);
            break;
        case WindowInput::Kind::ButtonUp:
            TranslateButtonUp(input, messages);
            break;
        case WindowInput::Kind::PointerMotion:
            messages.push_back(MakePointerMessage(WindowMessageCode::MouseMove, input));
            break;
        case WindowInput::Kind::Exposure:
            TranslateExposure(input, messages);
            break;
        case WindowInput::Kind::Geometry:
            TranslateGeometry(input, messages);
            break;
        case WindowInput::Kind::FocusGained:
            // Only a change of the flag produces SetFocus or KillFocus, so repeated gains or
            // losses report once; as focused starts false, a loss before any gain sends nothing.
            if (!this->focused)
                messages.push_back(MakeMessage(WindowMessageCode::SetFocus));
            this->focused = true;
            break;
        case WindowInput::Kind::FocusLost:
            // Releases made while another window has the focus never reach us:
            // the next press of a key held now must not count as a repeat.
            this->heldKeys.clear();
            // Clearing the last press also stops a click made before the loss from pairing with
            // one made after it.
            this->hasLastPress = false;
            if (this->focused)
                messages.push_back(MakeMessage(WindowMessageCode::KillFocus));
            this->focused = false;
            break;
        case WindowInput::Kind::CloseRequest:
            messages.push_back(MakeMessage(WindowMessageCode::Close));
            break;
        case WindowInput::Kind::CursorRequest:
            messages.push_back(MakeMessage(WindowMessageCode::SetCursor));
            break;
        }
    }

    // Sends one key-down message, then, for non-system keys, one Char per typed code point; each
    // Char copies the key-down, keeping its scan code and repeat flag.
    void WindowInputTranslator::TranslateKeyDown(const WindowInput& input, std::vector<WindowMessage>& messages)
    {
        // Auto-repeat arrives as presses without releases in between.
        bool wasDown = !this->heldKeys.insert(input.scanCode).second;
        // heldKeys is updated before the system test, so repeats of a system key are flagged as
        // well.
        bool system = IsSystemKey(input);

        WindowMessage message = MakeMessage(system ? WindowMessageCode::SystemKeyDown : WindowMessageCode::KeyDown);
        message.key = input.virtualKey;
        message.scanCode = input.scanCode;
        message.repeatCount = 1;
        message.wasDown = wasDown;
        messages.push_back(message);
        if (system)
            return;

        // The count is clamped to 0 through MaxCharacters, so a characterCount of 20 sends 16
        // characters and -1 sends none.
        std::int32_t count = std::min(std::max(input.characterCount, 0), WindowInput::MaxCharacters);
        for (std::int32_t i = 0; i < count; ++i)
        {
            WindowMessage character = message;
            character.code = WindowMessageCode::Char;
            character.key = input.characters[i];
            messages.push_back(character);
        }
    }

    void WindowInputTranslator::TranslateKeyUp(const WindowInput& input, std::vector<WindowMessage>& messages)
    {
        // The release always reports wasDown true and ends the held state, so the key's next press
        // is not a repeat; erasing a key that was not held does nothing.
        this->heldKeys.erase(input.scanCode);
        WindowMessage message = MakeMessage(IsSystemKey(input) ? WindowMessageCode::SystemKeyUp : WindowMessageCode::KeyUp);
        message.key = input.virtualKey;
        message.scanCode = input.scanCode;
        message.repeatCount = 1;
        message.wasDown = true;
        messages.push_back(message);
    }

    void WindowInputTranslator::TranslateButtonDown(const WindowInput& input, std::vector<WindowMessage>& messages)
    {
        // Wheel turns arrive as presses of buttons 4 and 5 and become one MouseWheel of a single
        // notch, +120 away from the user and -120 toward; their releases produce nothing.
        if (input.button == 4 || input.button == 5)
        {
            WindowMessage message = MakePointerMessage(WindowMessageCode::MouseWheel, input);
            message.wheelDelta = input.button == 4 ? WheelNotch : -WheelNotch;
            messages.push_back(message);
            return;
        }
        ButtonCodes codes;
        if (!GetButtonCodes(input.button, codes))
            return;

        // Unsigned difference: server time wraps around.
        bool doubleClick = this->hasLastPress && this->lastPressButton == input.button
            && input.time - this->lastPressTime <= DoubleClickTime
            && std::abs(input.x - this->lastPressX) <= DoubleClickDistance
            && std::abs(input.y - this->lastPressY) <= DoubleClickDistance;
        // A left press at time 1000 at (10, 10), then one at 1400 at (13, 8), lies within 500 ms
        // and 4 pixels, so it becomes LeftButtonDoubleClick. With times 4294967200 and 100, the
        // unsigned difference is 196, which also passes. Both limits are inclusive.
        if (doubleClick)
        {
            // A third press starts a new pair.
            this->hasLastPress = false;
            messages.push_back(MakePointerMessage(codes.doubleClick, input));
            return;
        }
        // Every other accepted press becomes the one the next press is compared with, replacing a
        // pending press of another button.
        this->hasLastPress = true;
        this->lastPressButton = input.button;
        this->lastPressTime = input.time;
        this->lastPressX = input.x;
        this->lastPressY = input.y;
        messages.push_back(MakePointerMessage(codes.down, input));
    }

    void WindowInputTranslator::TranslateButtonUp(const WindowInput& input, std::vector<WindowMessage>& messages)
    {
        ButtonCodes codes;
        if (GetButtonCodes(input.button, codes))
            messages.push_back(MakePointerMessage(codes.up, input));
    }

    void WindowInputTranslator::TranslateExposure(const WindowInput& input, std::vector<WindowMessage>& messages)
    {
        // Right and bottom are exclusive edges, so a rectangle at x 5 that is 10 wide ends at 15.
        std::int32_t right = input.x + input.width;
        std::int32_t bottom = input.y + input.height;
        // Within a burst, the rectangles merge into their bounding box: (0, 0, 10, 10) and then
        // (20, 5, 5, 5) give left 0, top 0, right 25 and bottom 10, so the Paint is x 0, y 0,
        // width 25, height 10.
        if (this->exposing)
        {
            this->exposedLeft = std::min(this->exposedLeft, input.x);
            this->exposedTop = std::min(this->exposedTop, input.y);
            this->exposedRight = std::max(this->exposedRight, right);
            this->exposedBottom = std::max(this->exposedBottom, bottom);
        }
        else
        {
            this->exposing = true;
            this->exposedLeft = input.x;
            this->exposedTop = input.y;
            this->exposedRight = right;
            this->exposedBottom = bottom;
        }
        // Nothing is sent while more exposures of the burst follow, so each burst yields exactly
        // one Paint.
        if (input.exposuresFollowing > 0)
            return;

        // Resetting here makes the next exposure start a fresh rectangle instead of growing this
        // one.
        this->exposing = false;
        WindowMessage message = MakeMessage(WindowMessageCode::Paint);
        message.x = this->exposedLeft;
        message.y = this->exposedTop;
        message.width = this->exposedRight - this->exposedLeft;
        message.height = this->exposedBottom - this->exposedTop;
        messages.push_back(message);
    }

    void WindowInputTranslator::TranslateGeometry(const WindowInput& input, std::vector<WindowMessage>& messages)
    {
        // Position and size are compared separately, so a change of size alone sends only Size,
        // while the first geometry event sends both Move and Size.
        if (!this->positionKnown || input.x != this->positionX || input.y != this->positionY)
        {
            this->positionKnown = true;
            this->positionX = input.x;
            this->positionY = input.y;
            messages.push_back(MakePointerMessage(WindowMessageCode::Move, input));
        }
        if (!this->sizeKnown || input.width != this->sizeWidth || input.height != this->sizeHeight)
        {
            this->sizeKnown = true;
            this->sizeWidth = input.width;
            this->sizeHeight = input.height;
            WindowMessage message = MakeMessage(WindowMessageCode::Size);
            message.width = input.width;
            message.height = input.height;
            messages.push_back(message);
        }
    }
}
