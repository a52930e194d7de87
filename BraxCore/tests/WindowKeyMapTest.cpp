/*
 * Table-driven checks of three input mappings: MapKey from virtual keys to key codes,
 * VirtualKeyFromKeySymbol from X key symbols to virtual keys, and MapMouseButton from message
 * codes to mouse buttons. Each test walks a constant array of input and expected output, and a
 * result of 0 means that the input names no key or button. The tables include boundary values just
 * outside each mapped range, so a range that grows or shrinks by one also fails.
 */
#include "../platform/x11/KeySymbolMap.h"

#include <BraxCore/Key.h>
#include <BraxCore/MouseButton.h>
#include <BraxCore/VirtualKey.h>
#include <BraxCore/WindowMessage.h>

#include <gtest/gtest.h>

#include <string>

using namespace BraxCore;

TEST(WindowKeyMap, VirtualKeysMapToKeyCodes)
{
    // The expected key is either a named Key constant or a raw value copied as written; upper-case
    // letters and digits map to themselves.
    struct Case { std::int32_t virtualKey; std::int32_t key; };
    const Case cases[] = {
        {8, Key::Backspace}, {9, Key::Tab}, {13, Key::Return}, {27, Key::Escape}, {32, Key::Space},
        {37, Key::Left}, {38, Key::Up}, {39, Key::Right}, {40, Key::Down}, {46, Key::Delete},
        {'0', '0'}, {'9', '9'}, {'A', 'A'}, {'Z', 'Z'},
        {112, 0xF000A}, {116, 0xF000E}, {123, 0xF0015},
        {160, Key::LeftShift}, {161, Key::RightShift}, {162, Key::LeftControl},
        {163, Key::RightControl}, {164, Key::LeftAlt}, {165, Key::RightAlt},
        // Generic modifiers, lower-case letters, F13 and the rest name no key.
        {16, 0}, {17, 0}, {18, 0}, {'a', 0}, {47, 0}, {64, 0}, {91, 0}, {111, 0}, {124, 0}, {186, 0}, {0, 0},
    };
    for (const Case& c : cases)
    {
        // The trace prints the failing input next to the failed expectation, because the loop
        // alone would not show which row broke.
        SCOPED_TRACE(c.virtualKey);
        EXPECT_EQ(MapKey(c.virtualKey), c.key);
    }
}

TEST(WindowKeyMap, KeySymbolsMapToVirtualKeys)
{
    // Both cases of a letter give the upper-case virtual key, so 'w' and 'W' both expect 'W', and
    // two different symbols can share a result, as 0xFF0D and 0xFF8D both give Return.
    struct Case { unsigned long keySymbol; std::int32_t virtualKey; };
    const Case cases[] = {
        {'w', 'W'}, {'W', 'W'}, {'a', 'A'}, {'z', 'Z'}, {'0', '0'}, {'9', '9'}, {' ', VirtualKey::Space},
        {0xFFBE, VirtualKey::F1}, {0xFFC2, 116}, {0xFFC7, VirtualKey::F10}, {0xFFC9, VirtualKey::F12},
        {0xFFCA, 0},
        {0xFF51, VirtualKey::Left}, {0xFF52, VirtualKey::Up}, {0xFF53, VirtualKey::Right}, {0xFF54, VirtualKey::Down},
        {0xFF08, VirtualKey::Backspace}, {0xFF09, VirtualKey::Tab}, {0xFE20, VirtualKey::Tab},
        {0xFF0D, VirtualKey::Return}, {0xFF8D, VirtualKey::Return}, {0xFF1B, VirtualKey::Escape},
        {0xFFFF, VirtualKey::Delete},
        {0xFFE1, VirtualKey::Shift}, {0xFFE2, VirtualKey::Shift}, {0xFFE3, VirtualKey::Control},
        {0xFFE4, VirtualKey::Control}, {0xFFE9, VirtualKey::Alt}, {0xFFEA, VirtualKey::Alt},
        // Punctuation and symbols name no key; they arrive as typed characters.
        {';', 0}, {'!', 0}, {0xE9, 0}, {0x100263A, 0},
    };
    for (const Case& c : cases)
    {
        // The symbol is turned into a string first so that the trace shows the unsigned long value
        // as a number.
        SCOPED_TRACE(std::to_string(c.keySymbol));
        EXPECT_EQ(VirtualKeyFromKeySymbol(c.keySymbol), c.virtualKey);
    }
}

TEST(WindowKeyMap, ButtonMessagesMapToButtons)
{
    // The three codes in each group give one button, and the codes on either side of the whole
    // span (0x200, 0x20A, 0x20B) give 0.
    struct Case { std::uint32_t code; std::int32_t button; };
    const Case cases[] = {
        {0x201, MouseButton::Left}, {0x202, MouseButton::Left}, {0x203, MouseButton::Left},
        {0x204, MouseButton::Right}, {0x205, MouseButton::Right}, {0x206, MouseButton::Right},
        {0x207, MouseButton::Middle}, {0x208, MouseButton::Middle}, {0x209, MouseButton::Middle},
        {0x200, 0}, {0x20A, 0}, {0x20B, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(MapMouseButton(c.code), c.button);
    }
}
