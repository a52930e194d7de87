/*
 * Maps a virtual-key code to a Key code. Digits and letters keep their value, F1 to F12 map by
 * offset, and a fixed set of editing, arrow and modifier keys map one to one. Anything else gives
 * Key::NoKey.
 */
#include <BraxCore/VirtualKey.h>

#include <BraxCore/Key.h>

namespace BraxCore
{
    std::int32_t MapKey(std::int32_t virtualKey)
    {
        // Digits and letters pass through unchanged, so for them the Key code equals the virtual
        // code.
        if (virtualKey >= VirtualKey::Digit0 && virtualKey <= VirtualKey::Digit9)
            return virtualKey;
        if (virtualKey >= VirtualKey::LetterA && virtualKey <= VirtualKey::LetterZ)
            return virtualKey;
        // The offset keeps a key's place in the run, so VirtualKey::F5 maps to Key::F1 + 4.
        if (virtualKey >= VirtualKey::F1 && virtualKey <= VirtualKey::F12)
            return Key::F1 + (virtualKey - VirtualKey::F1);
        switch (virtualKey)
        {
        case VirtualKey::Backspace: return Key::Backspace;
        case VirtualKey::Tab: return Key::Tab;
        case VirtualKey::Return: return Key::Return;
        case VirtualKey::Escape: return Key::Escape;
        case VirtualKey::Space: return Key::Space;
        case VirtualKey::Left: return Key::Left;
        case VirtualKey::Up: return Key::Up;
        case VirtualKey::Right: return Key::Right;
        case VirtualKey::Down: return Key::Down;
        case VirtualKey::Delete: return Key::Delete;
        case VirtualKey::LeftShift: return Key::LeftShift;
        case VirtualKey::RightShift: return Key::RightShift;
        case VirtualKey::LeftControl: return Key::LeftControl;
        case VirtualKey::RightControl: return Key::RightControl;
        case VirtualKey::LeftAlt: return Key::LeftAlt;
        case VirtualKey::RightAlt: return Key::RightAlt;
        default: return Key::NoKey;
        }
    }
}
