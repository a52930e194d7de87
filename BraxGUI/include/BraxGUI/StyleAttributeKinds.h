#pragma once

#include <BraxGUI/StyleAttributeValues.h>

#include <BraxCore/String.h>

#include <cstdint>

namespace BraxGUI
{
    class StyleClass;

    // How each kind of stored attribute reads a value text into its record
    // (Parse: true when taken, with isSet written) and writes it back (Format).
    // Parse gets the whole class because the offsets also move its anchors.

    struct AttributeKind_Number
    {
        using Record = StyleAttribute_Number;
        static bool Parse(StyleClass& styleClass, Record& record, const char* value, std::int32_t size);
        static BraxCore::String Format(const Record& record);
    };

    // A parsed value below 0 becomes 0, whatever its unit.
    struct AttributeKind_NonNegativeNumber : AttributeKind_Number
    {
        static bool Parse(StyleClass& styleClass, Record& record, const char* value, std::int32_t size);
    };

    // "left" and "top" anchor the class to the left and top side, "right" and
    // "bottom" to the right and bottom side.
    struct AttributeKind_LeftOffset : AttributeKind_Number
    {
        static bool Parse(StyleClass& styleClass, Record& record, const char* value, std::int32_t size);
    };
    struct AttributeKind_RightOffset : AttributeKind_Number
    {
        static bool Parse(StyleClass& styleClass, Record& record, const char* value, std::int32_t size);
    };
    struct AttributeKind_TopOffset : AttributeKind_Number
    {
        static bool Parse(StyleClass& styleClass, Record& record, const char* value, std::int32_t size);
    };
    struct AttributeKind_BottomOffset : AttributeKind_Number
    {
        static bool Parse(StyleClass& styleClass, Record& record, const char* value, std::int32_t size);
    };

    // "true" or "false"; anything else stores false and is refused.
    struct AttributeKind_Bool
    {
        using Record = StyleAttribute_Bool;
        static bool Parse(StyleClass& styleClass, Record& record, const char* value, std::int32_t size);
        static BraxCore::String Format(const Record& record);
    };

    // A colour or "none".
    struct AttributeKind_Colour
    {
        using Record = StyleAttribute_Colour;
        static bool Parse(StyleClass& styleClass, Record& record, const char* value, std::int32_t size);
        static BraxCore::String Format(const Record& record);
    };

    // Any text, kept verbatim.
    struct AttributeKind_Text
    {
        using Record = StyleAttribute_String;
        static bool Parse(StyleClass& styleClass, Record& record, const char* value, std::int32_t size);
        static BraxCore::String Format(const Record& record);
    };

    // "arrow", "beam" or "hand".
    struct AttributeKind_CursorWord : AttributeKind_Text
    {
        static bool Parse(StyleClass& styleClass, Record& record, const char* value, std::int32_t size);
    };

    // White-space separated "none", "bold" and "italic", kept whole.
    struct AttributeKind_StyleWords : AttributeKind_Text
    {
        static bool Parse(StyleClass& styleClass, Record& record, const char* value, std::int32_t size);
    };

    struct AttributeKind_ChildPlane
    {
        using Record = StyleAttribute_Enum;
        static bool Parse(StyleClass& styleClass, Record& record, const char* value, std::int32_t size);
        static BraxCore::String Format(const Record& record);
    };

    struct AttributeKind_HorizontalAlign
    {
        using Record = StyleAttribute_Enum;
        static bool Parse(StyleClass& styleClass, Record& record, const char* value, std::int32_t size);
        static BraxCore::String Format(const Record& record);
    };

    struct AttributeKind_VerticalAlign : AttributeKind_HorizontalAlign
    {
        static bool Parse(StyleClass& styleClass, Record& record, const char* value, std::int32_t size);
    };

    struct AttributeKind_Positioning
    {
        using Record = StyleAttribute_Enum;
        static bool Parse(StyleClass& styleClass, Record& record, const char* value, std::int32_t size);
        static BraxCore::String Format(const Record& record);
    };

    // Unlike the other keywords, a refused word stores the fallback "inner".
    struct AttributeKind_PositionOrigin
    {
        using Record = StyleAttribute_Enum;
        static bool Parse(StyleClass& styleClass, Record& record, const char* value, std::int32_t size);
        static BraxCore::String Format(const Record& record);
    };
}
