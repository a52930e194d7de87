/*
 * Turns an X key symbol into the library's virtual key: contiguous ranges cover digits, letters
 * and function keys by offset, and a switch covers the rest.
 */
#include "KeySymbolMap.h"

#include <BraxCore/VirtualKey.h>

#include <X11/keysym.h>

namespace BraxCore
{
    std::int32_t VirtualKeyFromKeySymbol(unsigned long keySymbol)
    {
        if (keySymbol >= XK_0 && keySymbol <= XK_9)
            return VirtualKey::Digit0 + static_cast<std::int32_t>(keySymbol - XK_0);
        if (keySymbol >= XK_a && keySymbol <= XK_z)
            return VirtualKey::LetterA + static_cast<std::int32_t>(keySymbol - XK_a);
        if (keySymbol >= XK_A && keySymbol <= XK_Z)
            return VirtualKey::LetterA + static_cast<std::int32_t>(keySymbol - XK_A);
        if (keySymbol >= XK_F1 && keySymbol <= XK_F12)
            return VirtualKey::F1 + static_cast<std::int32_t>(keySymbol - XK_F1);
        switch (keySymbol)
        {
        case XK_BackSpace: return VirtualKey::Backspace;
        case XK_Tab:
        // Shift+Tab arrives as ISO_Left_Tab and is still the Tab key.
        case XK_ISO_Left_Tab: return VirtualKey::Tab;
        case XK_Return:
        case XK_KP_Enter: return VirtualKey::Return;
        case XK_Escape: return VirtualKey::Escape;
        case XK_space: return VirtualKey::Space;
        case XK_Left: return VirtualKey::Left;
        case XK_Up: return VirtualKey::Up;
        case XK_Right: return VirtualKey::Right;
        case XK_Down: return VirtualKey::Down;
        case XK_Delete: return VirtualKey::Delete;
        case XK_Shift_L:
        case XK_Shift_R: return VirtualKey::Shift;
        case XK_Control_L:
        case XK_Control_R: return VirtualKey::Control;
        case XK_Alt_L:
        case XK_Alt_R:
        case XK_Meta_L:
        // The Meta keys are folded into Alt.
        case XK_Meta_R: return VirtualKey::Alt;
        default: return VirtualKey::NoKey;
        }
    }
}
