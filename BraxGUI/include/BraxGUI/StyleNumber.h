#pragma once

#include <BraxGUI/StyleAttributeValues.h>

#include <BraxCore/String.h>

#include <cstdint>

namespace BraxGUI
{
    // The largest magnitude a style number may have. Layout adds style values in
    // pairs and converts them to 32-bit integers, so anything near the int32
    // limit (or not finite at all) is refused here rather than overflowing there.
    constexpr double StyleNumberLimit = 1.0e9;

    // "auto", or a decimal number (no "nan", "inf" or hexadecimal forms)
    // followed by nothing, "px", "pt" or "%"; no text at all is refused. A
    // refusal leaves inherit and isSet alone but writes value, format and unitGiven.
    bool ParseStyleNumber(const char* text, std::int32_t length, StyleAttribute_Number& number);

    // At most 15 characters: "auto", "%d" or "%f" with the unit that was given.
    BraxCore::String FormatStyleNumber(const StyleAttribute_Number& number);
}
