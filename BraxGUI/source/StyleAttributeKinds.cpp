/*
 * Each attribute kind turns a declaration's value text into its record and, for most kinds,
 * formats a record back into text. Parse returns false to refuse a value. Keyword kinds first
 * check the text against their own allowed words, then hand it to the shared keyword, number or
 * colour parsers, which also set isSet. The offset kinds also record on the owning class which
 * edge it is anchored to, so the last offset parsed decides the anchoring.
 */
#include <BraxGUI/StyleAttributeKinds.h>

#include <BraxGUI/StyleClass.h>
#include <BraxGUI/StyleColour.h>
#include <BraxGUI/StyleKeywords.h>
#include <BraxGUI/StyleNumber.h>

#include <BraxCore/Strings.h>
#include <BraxCore/Tokenizer.h>

namespace BraxGUI
{
    namespace
    {
        // Compares the whole value, with size as its length, against word; a null value matches
        // nothing.
        bool Is(const char* value, std::int32_t size, const char* word)
        {
            return value != nullptr && BraxCore::Strings::Compare(value, size, word, -1) == 0;
        }

        // third may be null for a set of only two words, as the child plane uses.
        bool IsOneOf(const char* value, std::int32_t size, const char* first, const char* second, const char* third)
        {
            return Is(value, size, first) || Is(value, size, second) || (third != nullptr && Is(value, size, third));
        }
    }

    bool AttributeKind_Number::Parse(StyleClass&, Record& record, const char* value, std::int32_t size)
    {
        return ParseStyleNumber(value, size, record);
    }

    BraxCore::String AttributeKind_Number::Format(const Record& record)
    {
        return FormatStyleNumber(record);
    }

    bool AttributeKind_NonNegativeNumber::Parse(StyleClass&, Record& record, const char* value, std::int32_t size)
    {
        if (!ParseStyleNumber(value, size, record))
            return false;
        // A negative size such as "-5px" is kept as 0px with its unit, and still counts as
        // accepted.
        if (record.value < 0.0f)
            record.value = 0.0f;
        return true;
    }

    bool AttributeKind_LeftOffset::Parse(StyleClass& styleClass, Record& record, const char* value, std::int32_t size)
    {
        if (!ParseStyleNumber(value, size, record))
            return false;
        // Only a parsed value changes the anchoring: after "left: 4px" then "right: 2px",
        // anchoredRight ends true.
        styleClass.anchoredRight = false;
        return true;
    }

    bool AttributeKind_RightOffset::Parse(StyleClass& styleClass, Record& record, const char* value, std::int32_t size)
    {
        if (!ParseStyleNumber(value, size, record))
            return false;
        styleClass.anchoredRight = true;
        return true;
    }

    bool AttributeKind_TopOffset::Parse(StyleClass& styleClass, Record& record, const char* value, std::int32_t size)
    {
        if (!ParseStyleNumber(value, size, record))
            return false;
        styleClass.anchoredBottom = false;
        return true;
    }

    bool AttributeKind_BottomOffset::Parse(StyleClass& styleClass, Record& record, const char* value, std::int32_t size)
    {
        if (!ParseStyleNumber(value, size, record))
            return false;
        styleClass.anchoredBottom = true;
        return true;
    }

    bool AttributeKind_Bool::Parse(StyleClass&, Record& record, const char* value, std::int32_t size)
    {
        if (Is(value, size, "true"))
            record.value = true;
        else if (Is(value, size, "false"))
            record.value = false;
        else
        {
            // A refused word still resets value to false, yet isSet is not touched.
            record.value = false;
            return false;
        }
        record.isSet = true;
        return true;
    }

    BraxCore::String AttributeKind_Bool::Format(const Record& record)
    {
        return BraxCore::String(record.value ? "true" : "false");
    }

    bool AttributeKind_Colour::Parse(StyleClass&, Record& record, const char* value, std::int32_t size)
    {
        return ParseStyleColourOrNone(value, size, record);
    }

    BraxCore::String AttributeKind_Colour::Format(const Record& record)
    {
        return FormatStyleColour(record);
    }

    bool AttributeKind_Text::Parse(StyleClass&, Record& record, const char* value, std::int32_t size)
    {
        if (value == nullptr)
            return false;
        // Assign copies the text, so value need not outlive the call.
        record.Assign(value, size);
        record.isSet = true;
        return true;
    }

    BraxCore::String AttributeKind_Text::Format(const Record& record)
    {
        return BraxCore::String(record.text, record.length);
    }

    bool AttributeKind_CursorWord::Parse(StyleClass& styleClass, Record& record, const char* value, std::int32_t size)
    {
        // Only the three cursor words are accepted, and they are stored as plain text.
        if (!IsOneOf(value, size, "arrow", "beam", "hand"))
            return false;
        return AttributeKind_Text::Parse(styleClass, record, value, size);
    }

    bool AttributeKind_StyleWords::Parse(StyleClass& styleClass, Record& record, const char* value, std::int32_t size)
    {
        if (value == nullptr)
            return false;
        // Each word the tokenizer yields must be one of the three: "bold italic" passes, "bold
        // underline" is refused, and the whole original text is what gets stored.
        for (BraxCore::Strings::Tokenizer word(value, size); word.start != nullptr; word.Next())
        {
            std::int32_t length = static_cast<std::int32_t>(word.end - word.start);
            if (!IsOneOf(word.start, length, "none", "bold", "italic"))
                return false;
        }
        return AttributeKind_Text::Parse(styleClass, record, value, size);
    }

    bool AttributeKind_ChildPlane::Parse(StyleClass&, Record& record, const char* value, std::int32_t size)
    {
        // The record keeps the enum code, not the word; Format maps it back and gives "vertical"
        // for any code other than horizontal.
        if (!IsOneOf(value, size, "horizontal", "vertical", nullptr))
            return false;
        return ParseStylePlane(value, size, record);
    }

    BraxCore::String AttributeKind_ChildPlane::Format(const Record& record)
    {
        return BraxCore::String(record.value == Plane_Horizontal ? "horizontal" : "vertical");
    }

    bool AttributeKind_HorizontalAlign::Parse(StyleClass&, Record& record, const char* value, std::int32_t size)
    {
        if (!IsOneOf(value, size, "left", "right", "center"))
            return false;
        // The align table also knows top and bottom, so this check is what keeps them out of a
        // horizontal value.
        return ParseStyleAlign(value, size, record);
    }

    BraxCore::String AttributeKind_HorizontalAlign::Format(const Record& record)
    {
        // The record shares its codes with vertical alignment, so top and bottom are written too;
        // any other code, Align_Center included, reads as center.
        switch (record.value)
        {
        case Align_Left:
            return BraxCore::String("left");
        case Align_Right:
            return BraxCore::String("right");
        case Align_Top:
            return BraxCore::String("top");
        case Align_Bottom:
            return BraxCore::String("bottom");
        default:
            return BraxCore::String("center");
        }
    }

    bool AttributeKind_VerticalAlign::Parse(StyleClass&, Record& record, const char* value, std::int32_t size)
    {
        if (!IsOneOf(value, size, "top", "bottom", "center"))
            return false;
        // Left and right are kept out here in the same way.
        return ParseStyleAlign(value, size, record);
    }

    bool AttributeKind_Positioning::Parse(StyleClass&, Record& record, const char* value, std::int32_t size)
    {
        if (!IsOneOf(value, size, "auto", "relative", "absolute"))
            return false;
        return ParseStylePositioning(value, size, record);
    }

    BraxCore::String AttributeKind_Positioning::Format(const Record& record)
    {
        // Codes other than relative and absolute, Positioning_Auto included, are written as auto.
        if (record.value == Positioning_Relative)
            return BraxCore::String("relative");
        if (record.value == Positioning_Absolute)
            return BraxCore::String("absolute");
        return BraxCore::String("auto");
    }

    bool AttributeKind_PositionOrigin::Parse(StyleClass&, Record& record, const char* value, std::int32_t size)
    {
        // No word check here: an unknown word makes the keyword parser store Origin_Inner and
        // return false.
        return ParseStylePositionOrigin(value, size, record);
    }

    BraxCore::String AttributeKind_PositionOrigin::Format(const Record& record)
    {
        if (record.value == Origin_InnerBorder)
            return BraxCore::String("inner-border");
        if (record.value == Origin_Outer)
            return BraxCore::String("outer");
        return BraxCore::String("inner");
    }
}
