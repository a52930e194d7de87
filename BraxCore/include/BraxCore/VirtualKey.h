#pragma once

#include <cstdint>

namespace BraxCore
{
    // Keyboard keys as the window's messages name them, before they become key
    // codes. The window system's key symbols are turned into these first, so
    // that one set of key rules serves every platform. Shift, Control and Alt
    // arrive as their generic codes; the sided ones exist for callers that
    // read the keyboard themselves.
    namespace VirtualKey
    {
        enum : std::int32_t
        {
            NoKey = 0,
            Backspace = 8,
            Tab = 9,
            Return = 13,
            Shift = 16,
            Control = 17,
            Alt = 18,
            Escape = 27,
            Space = 32,
            Left = 37,
            Up = 38,
            Right = 39,
            Down = 40,
            Delete = 46,
            Digit0 = 48,
            Digit9 = 57,
            LetterA = 65,
            LetterZ = 90,
            F1 = 112,
            F10 = 121,
            F12 = 123,
            LeftShift = 160,
            RightShift = 161,
            LeftControl = 162,
            RightControl = 163,
            LeftAlt = 164,
            RightAlt = 165,
        };
    }

    // The key code (BraxCore::Key) of a virtual key; 0 for keys without one.
    std::int32_t MapKey(std::int32_t virtualKey);
}
