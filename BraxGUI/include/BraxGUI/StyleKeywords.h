#pragma once

#include <BraxGUI/StyleAttributeValues.h>

#include <cstdint>

namespace BraxGUI
{
    // Keyword codes shared with the layout and the text library.
    enum StylePositioning : std::int32_t { Positioning_Auto = 0, Positioning_Relative = 1, Positioning_Absolute = 2 };
    enum StylePlane : std::int32_t { Plane_Vertical = 0, Plane_Horizontal = 1 };
    enum StyleAlign : std::int32_t { Align_Left = 0, Align_Right = 1, Align_Top = 2, Align_Bottom = 3, Align_Center = 4 };
    enum StylePositionOrigin : std::int32_t { Origin_Inner = 0, Origin_InnerBorder = 1, Origin_Outer = 2 };

    // Each writes the keyword's code and isSet on a match. A text that is no
    // keyword writes the codec's fallback code (0, or center for the alignments)
    // and returns false.
    bool ParseStylePositioning(const char* text, std::int32_t length, StyleAttribute_Enum& value);
    bool ParseStylePlane(const char* text, std::int32_t length, StyleAttribute_Enum& value);
    bool ParseStyleAlign(const char* text, std::int32_t length, StyleAttribute_Enum& value);
    bool ParseStylePositionOrigin(const char* text, std::int32_t length, StyleAttribute_Enum& value);
}
