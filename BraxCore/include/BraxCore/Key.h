#pragma once

#include <cstdint>

namespace BraxCore
{
    // Key codes, independent of the platform. Printable keys use their
    // character code: the digits '0' to '9' and the letters 'A' to 'Z' (upper
    // case) name their keys; any other character code arrives only as typed
    // text. Keys without a character take codes past the last Unicode plane
    // in common use. 0 means no key.
    namespace Key
    {
        enum : std::int32_t
        {
            NoKey = 0,
            Backspace = 8,
            Tab = 9,
            Return = 13,
            Escape = 27,
            Space = 32,
            Delete = 127,
            LeftShift = 0xF0000,
            RightShift = 0xF0001,
            LeftControl = 0xF0002,
            RightControl = 0xF0003,
            LeftAlt = 0xF0004,
            RightAlt = 0xF0005,
            Left = 0xF0006,
            Right = 0xF0007,
            Up = 0xF0008,
            Down = 0xF0009,
            F1 = 0xF000A,
            F2, F3, F4, F5, F6, F7, F8, F9, F10, F11,
            F12 = 0xF0015,
        };
    }
}
