#pragma once

#include <cstdint>

namespace BraxCore
{
    // The virtual key (BraxCore::VirtualKey) of an X key symbol as the key's
    // unshifted symbol names it; 0 for keys the window's rules do not name.
    // Shift, Control and Alt give their generic codes, as the rules expect.
    // Declared without X headers so that tests can reach it with plain numbers.
    std::int32_t VirtualKeyFromKeySymbol(unsigned long keySymbol);
}
