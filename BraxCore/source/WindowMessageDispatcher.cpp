/*
 * Turns each WindowMessage into calls on a WindowEventHandler. Printable keys report their press
 * from the Char message that follows the key-down, not from the key-down itself. pressedCodes
 * records, per scan code, the codes each press reported, so the release reports those same codes.
 * Because that map links messages together, they must be dispatched in the order they were
 * produced.
 */
#include "WindowMessageDispatcher.h"

#include <BraxCore/VirtualKey.h>

#include <utility>

namespace BraxCore
{
    void WindowMessageDispatcher::Dispatch(const WindowMessage& message, WindowEventHandler& handler)
    {
        switch (message.code)
        {
        case WindowMessageCode::Move:
            handler.OnMove(message.x, message.y);
            break;
        case WindowMessageCode::Size:
            handler.OnSize(message.width, message.height);
            break;
        case WindowMessageCode::SetFocus:
            handler.OnReceiveFocus();
            break;
        case WindowMessageCode::KillFocus:
            handler.OnLoseFocus();
            break;
        case WindowMessageCode::Paint:
            // OnPaint receives edges, not a size: a message at (5, 5) sized 10 by 20 calls
            // OnPaint(5, 5, 15, 25).
            handler.OnPaint(message.x, message.y, message.x + message.width, message.y + message.height);
            break;
        case WindowMessageCode::Close:
            handler.OnClose();
            break;
        case WindowMessageCode::KeyDown:
            DispatchKeyDown(message, handler);
            break;
        case WindowMessageCode::KeyUp:
            DispatchKeyUp(message, handler);
            break;
        case WindowMessageCode::SystemKeyUp:
            // A key pressed before Alt went down still has to come up.
            ReleasePressedCodes(message.scanCode, handler);
            break;
        case WindowMessageCode::Char:
            DispatchChar(message, handler);
            break;
        case WindowMessageCode::MouseMove:
            handler.OnMouseMove(message.x, message.y);
            break;
        case WindowMessageCode::LeftButtonDown:
        case WindowMessageCode::RightButtonDown:
        case WindowMessageCode::MiddleButtonDown:
            handler.OnMouseButtonDown(MapMouseButton(message.code), message.x, message.y);
            break;
        case WindowMessageCode::LeftButtonUp:
        case WindowMessageCode::RightButtonUp:
        case WindowMessageCode::MiddleButtonUp:
            handler.OnMouseButtonUp(MapMouseButton(message.code), message.x, message.y);
            break;
        case WindowMessageCode::LeftButtonDoubleClick:
        case WindowMessageCode::RightButtonDoubleClick:
        case WindowMessageCode::MiddleButtonDoubleClick:
            // A double click reports a button-down first, so downs and ups stay paired for a
            // handler that counts them.
            handler.OnMouseButtonDown(MapMouseButton(message.code), message.x, message.y);
            handler.OnMouseButtonDoubleClick(MapMouseButton(message.code), message.x, message.y);
            break;
        case WindowMessageCode::MouseWheel:
            // The delta is divided into whole notches of 120, so +120 gives 1 and -120 gives -1.
            handler.OnMouseWheel(message.wheelDelta / 120, message.x, message.y);
            break;
        default:
            break;
        }
    }

    void WindowMessageDispatcher::DispatchKeyDown(const WindowMessage& message, WindowEventHandler& handler)
    {
        if (!message.wasDown)
            this->pressedCodes.erase(message.scanCode);

        std::int32_t key = MapKey(message.key);
        // Space, digits and letters arrive as typed characters instead.
        if (key == 0 || (key >= 32 && key <= 126))
            return;
        // A repeat skips OnKeyPressed but still calls OnKeyDown, so holding Left gives one press
        // and many downs.
        if (!message.wasDown)
        {
            // Noted first: the handler may delete the window, and these rules with it.
            this->pressedCodes[message.scanCode].push_back(key);
            handler.OnKeyPressed(key);
        }
        handler.OnKeyDown(key, message.repeatCount);
    }

    void WindowMessageDispatcher::DispatchKeyUp(const WindowMessage& message, WindowEventHandler& handler)
    {
        // When the press recorded codes, they are released and the key-up's own mapped code is not
        // reported again.
        if (ReleasePressedCodes(message.scanCode, handler))
            return;
        // Keys whose press made no call (Shift, Control) release with their
        // own code, 0 for most.
        std::int32_t key = MapKey(message.key);
        handler.OnKeyReleased(key);
        handler.OnKeyUp(key);
    }

    void WindowMessageDispatcher::DispatchChar(const WindowMessage& message, WindowEventHandler& handler)
    {
        std::int32_t character = message.key;
        // These keys were reported by their key-down already.
        if (character == 8 || character == 9 || character == 13 || character == 27 || character == 127)
            return;
        if (message.wasDown)
        {
            handler.OnKeyDown(character, message.repeatCount);
            return;
        }
        // The press names a letter by its upper-case form, while OnKeyDown gets the character as
        // typed: typing 'a' reports OnKeyPressed('A') and then OnKeyDown('a'). Other characters
        // pass unchanged.
        std::int32_t key = character >= 'a' && character <= 'z' ? character - 32 : character;
        // Recording the code under the scan code lets the later KeyUp, or a SystemKeyUp if Alt
        // went down meanwhile, release it.
        this->pressedCodes[message.scanCode].push_back(key);
        handler.OnKeyPressed(key);
        handler.OnKeyDown(character, message.repeatCount);
    }

    bool WindowMessageDispatcher::ReleasePressedCodes(std::uint32_t scanCode, WindowEventHandler& handler)
    {
        auto found = this->pressedCodes.find(scanCode);
        if (found == this->pressedCodes.end())
            return false;
        // The codes are moved into a local and the entry is erased before any callback runs, so
        // the loop touches no member while the handlers run.
        std::vector<std::int32_t> codes = std::move(found->second);
        this->pressedCodes.erase(found);
        for (std::int32_t key : codes)
        {
            handler.OnKeyReleased(key);
            handler.OnKeyUp(key);
        }
        return !codes.empty();
    }
}
