#pragma once

#include <cstdint>

namespace BraxCore
{
    // One event of the window system, decoded to plain values by the platform
    // layer. Nothing here depends on the window system, so the rules that turn
    // these into window messages can be exercised without a display.
    struct WindowInput
    {
        enum class Kind
        {
            KeyDown,
            KeyUp,
            ButtonDown,
            ButtonUp,
            PointerMotion,
            Exposure,
            Geometry,
            FocusGained,
            FocusLost,
            CloseRequest,
            CursorRequest,
        };

        static constexpr std::int32_t MaxCharacters = 16;

        Kind kind = Kind::PointerMotion;
        // Server time in milliseconds; it wraps around.
        std::uint32_t time = 0;
        // Keys: the physical key and its virtual key (BraxCore::VirtualKey).
        std::uint32_t scanCode = 0;
        std::int32_t virtualKey = 0;
        bool altHeld = false;
        // KeyDown: the code points the press typed, in order.
        std::int32_t characterCount = 0;
        std::int32_t characters[MaxCharacters] = {};
        // Buttons: the window system's button number (1 left, 2 middle, 3
        // right, 4 and 5 the wheel turned away from and toward the user).
        std::int32_t button = 0;
        // Client coordinates; Geometry: the client area on the screen;
        // Exposure: the damaged rectangle.
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::int32_t width = 0;
        std::int32_t height = 0;
        // Exposure: how many more exposures of the same burst follow.
        std::int32_t exposuresFollowing = 0;

        // Adds typed text as whole code points; characters past
        // MaxCharacters are dropped. Latin-1 is one code point per byte.
        void AddTypedUtf8(const char* text, std::int32_t length);
        void AddTypedLatin1(const char* text, std::int32_t length);
    };
}
