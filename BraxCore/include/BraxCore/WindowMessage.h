#pragma once

#include <cstdint>

namespace BraxCore
{
    // What happened to a window, after the window system's event was decoded
    // and before the window's handler hears of it. The codes keep the values
    // of the message numbers the key and button rules were first written for.
    namespace WindowMessageCode
    {
        enum : std::uint32_t
        {
            Move = 0x3,
            Size = 0x5,
            SetFocus = 0x7,
            KillFocus = 0x8,
            Paint = 0xF,
            Close = 0x10,
            SetCursor = 0x20,
            KeyDown = 0x100,
            KeyUp = 0x101,
            Char = 0x102,
            SystemKeyDown = 0x104,
            SystemKeyUp = 0x105,
            MouseMove = 0x200,
            LeftButtonDown = 0x201,
            LeftButtonUp = 0x202,
            LeftButtonDoubleClick = 0x203,
            RightButtonDown = 0x204,
            RightButtonUp = 0x205,
            RightButtonDoubleClick = 0x206,
            MiddleButtonDown = 0x207,
            MiddleButtonUp = 0x208,
            MiddleButtonDoubleClick = 0x209,
            MouseWheel = 0x20A,
        };
    }

    struct WindowMessage
    {
        std::uint32_t code = 0;
        // Key messages: the virtual key. Char: the code point typed.
        std::int32_t key = 0;
        // The physical key of key and character messages.
        std::uint32_t scanCode = 0;
        std::int32_t repeatCount = 0;
        // The key was already down: an auto-repeat.
        bool wasDown = false;
        // Mouse messages: client coordinates. Move: the client area on the
        // screen. Paint: the rectangle's top left corner.
        std::int32_t x = 0;
        std::int32_t y = 0;
        // Size: the client area. Paint: the rectangle's size.
        std::int32_t width = 0;
        std::int32_t height = 0;
        // In 120ths of a notch; positive turns away from the user.
        std::int32_t wheelDelta = 0;
    };

    // The button (BraxCore::MouseButton) of a button message code; 0 otherwise.
    std::int32_t MapMouseButton(std::uint32_t messageCode);
}
