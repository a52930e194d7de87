/*
 * Turns each X event of interest into a WindowInput. Keys give their scan code, the unshifted
 * virtual key, the Alt state and, on press, the typed text; buttons, motion, exposure, configure
 * and focus events give their kind and values. Two client messages are also decoded: the library's
 * cursor request and the window manager's close. Any other event returns false and the pump drops
 * it. Focus changes also move the input context's focus, so composition follows the focused
 * window.
 */
#include "X11EventDecoder.h"

#include "KeySymbolMap.h"
#include "WindowRecord.h"
#include "WindowSystem.h"

#include <X11/Xutil.h>

#include <vector>

namespace BraxCore
{
    namespace
    {
        // The text a key press typed, as whole code points: the input method's
        // UTF-8 when the window has an input context, Latin-1 otherwise.
        void LookUpTypedText(const WindowRecord& record, XKeyEvent& key, WindowInput& input)
        {
            KeySym keySymbol = 0;
            if (record.inputContext == nullptr)
            {
                char buffer[64];
                // XLookupString returns a byte count; the buffer is not null-terminated, so the
                // length travels with it.
                int length = XLookupString(&key, buffer, sizeof buffer, &keySymbol, nullptr);
                input.AddTypedLatin1(buffer, length);
                return;
            }

            Status status = 0;
            // The first attempt uses 64 bytes.
            std::vector<char> text(64);
            int length = Xutf8LookupString(record.inputContext, &key, text.data(), static_cast<int>(text.size()),
                &keySymbol, &status);
            // On overflow the returned length is the byte count needed: a 100-byte commit resizes
            // the buffer to 100 and looks it up again.
            if (status == XBufferOverflow)
            {
                text.resize(static_cast<std::size_t>(length));
                length = Xutf8LookupString(record.inputContext, &key, text.data(), static_cast<int>(text.size()),
                    &keySymbol, &status);
            }
            // Statuses without characters, such as XLookupKeySym for a lone Shift press, add no
            // text.
            if (status == XLookupChars || status == XLookupBoth)
                input.AddTypedUtf8(text.data(), length);
        }

        void DecodeKey(const WindowRecord& record, XKeyEvent& key, bool pressed, WindowInput& input)
        {
            input.kind = pressed ? WindowInput::Kind::KeyDown : WindowInput::Kind::KeyUp;
            input.time = static_cast<std::uint32_t>(key.time);
            // The scan code is the server's keycode for the physical key.
            input.scanCode = key.keycode;
            // The unshifted symbol names the key, whatever the modifiers.
            input.virtualKey = VirtualKeyFromKeySymbol(XLookupKeysym(&key, 0));
            input.altHeld = (key.state & Mod1Mask) != 0;
            input.x = key.x;
            input.y = key.y;
            // Text is looked up only on press, since only a press types anything.
            if (pressed)
                LookUpTypedText(record, key, input);
        }

        // Where the client area lies on the screen. A window manager's own
        // notice already says so; the server's gives the position in the parent.
        void GetScreenPosition(WindowSystem& system, const XConfigureEvent& configure, WindowInput& input)
        {
            input.x = configure.x;
            input.y = configure.y;
            // A synthetic notice carries root-relative coordinates already, so no round trip is
            // made.
            if (configure.send_event)
                return;
            ::Window child = 0;
            int x = 0;
            int y = 0;
            // The window's own origin 0, 0 is mapped to root coordinates. If the mapping fails,
            // the configure values stay.
            if (XTranslateCoordinates(system.display, configure.window, RootWindow(system.display, system.screen),
                    0, 0, &x, &y, &child))
            {
                input.x = x;
                input.y = y;
            }
        }
    }

    bool DecodeWindowEvent(WindowSystem& system, WindowRecord& record, XEvent& event, WindowInput& input)
    {
        switch (event.type)
        {
        case KeyPress:
        case KeyRelease:
            DecodeKey(record, event.xkey, event.type == KeyPress, input);
            return true;
        case ButtonPress:
        case ButtonRelease:
            input.kind = event.type == ButtonPress ? WindowInput::Kind::ButtonDown : WindowInput::Kind::ButtonUp;
            input.time = static_cast<std::uint32_t>(event.xbutton.time);
            // The button number is X's, so the wheel arrives as presses of buttons 4 and 5.
            input.button = static_cast<std::int32_t>(event.xbutton.button);
            input.x = event.xbutton.x;
            input.y = event.xbutton.y;
            return true;
        case MotionNotify:
            input.kind = WindowInput::Kind::PointerMotion;
            input.time = static_cast<std::uint32_t>(event.xmotion.time);
            input.x = event.xmotion.x;
            input.y = event.xmotion.y;
            return true;
        case Expose:
            input.kind = WindowInput::Kind::Exposure;
            input.x = event.xexpose.x;
            input.y = event.xexpose.y;
            input.width = event.xexpose.width;
            input.height = event.xexpose.height;
            // The count is how many Expose events still follow for this window, 0 on the last one,
            // so a redraw can wait for the final piece.
            input.exposuresFollowing = event.xexpose.count;
            return true;
        case ConfigureNotify:
            input.kind = WindowInput::Kind::Geometry;
            GetScreenPosition(system, event.xconfigure, input);
            input.width = event.xconfigure.width;
            input.height = event.xconfigure.height;
            return true;
        case FocusIn:
        case FocusOut:
            // Focus of the window under the pointer is not ours to report.
            if (event.xfocus.detail == NotifyPointer)
                return false;
            // The input context's focus tracks the window's, so composed text goes to the focused
            // window.
            if (record.inputContext != nullptr)
            {
                if (event.type == FocusIn)
                    XSetICFocus(record.inputContext);
                else
                    XUnsetICFocus(record.inputContext);
            }
            input.kind = event.type == FocusIn ? WindowInput::Kind::FocusGained : WindowInput::Kind::FocusLost;
            return true;
        case ClientMessage:
            // This is the message PostCursorRequest sends to the window itself.
            if (event.xclient.message_type == system.setCursorAtom)
            {
                input.kind = WindowInput::Kind::CursorRequest;
                return true;
            }
            // The format is checked before data.l is read, because only format 32 stores longs
            // there.
            if (event.xclient.message_type == system.protocolsAtom && event.xclient.format == 32
                && static_cast<Atom>(event.xclient.data.l[0]) == system.deleteWindowAtom)
            {
                input.kind = WindowInput::Kind::CloseRequest;
                return true;
            }
            return false;
        default:
            return false;
        }
    }
}
