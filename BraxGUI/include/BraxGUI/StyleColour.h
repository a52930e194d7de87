#pragma once

#include <BraxGUI/StyleAttributeValues.h>

#include <BraxCore/String.h>

#include <cstdint>

namespace BraxGUI
{
    // "#rrggbb" or "#rgb", white space around it allowed; a = 1. A group that
    // starts with a sign is refused; other non-hexadecimal groups read as far
    // as their hexadecimal digits go. A refusal writes nothing.
    bool ParseColour(const char* text, std::int32_t length, Colour& colour);

    // '#' and six lower-case hexadecimal digits of r, g and b into output.
    void ColourToString(const Colour& colour, char output[8]);

    // A colour, or the text "none", which keeps r, g, b and a as they are.
    bool ParseStyleColourOrNone(const char* text, std::int32_t length, StyleAttribute_Colour& colour);

    // The "#rrggbb" of the record, whatever its none flag says.
    BraxCore::String FormatStyleColour(const StyleAttribute_Colour& colour);
}
