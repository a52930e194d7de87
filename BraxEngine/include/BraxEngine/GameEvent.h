#pragma once

#include <cstdint>

namespace BraxEngine
{
    // Codes of the game events that the game window's handler queues.
    enum GameEventCode : std::int32_t
    {
        GameEvent_Close = 1,
        GameEvent_Size = 2,                 // a width, b height
        GameEvent_KeyPressed = 3,           // a key; first press only
        GameEvent_KeyReleased = 4,          // a key
        GameEvent_KeyDown = 5,              // a key; every press, repeats too
        GameEvent_KeyUp = 6,                // a key
        GameEvent_MouseMove = 7,            // a x, b y
        GameEvent_MouseWheel = 8,           // a delta, b x, c y
        GameEvent_MouseButtonDown = 9,      // a button, b x, c y
        GameEvent_MouseButtonUp = 10,       // a button, b x, c y
        GameEvent_MouseButtonDoubleClick = 11,
        GameEvent_ReceiveFocus = 12,
        GameEvent_LoseFocus = 13,
    };

    struct GameEvent
    {
        std::int32_t code;
        std::int32_t a;
        std::int32_t b;
        std::int32_t c;
        std::int32_t d;
    };
}
