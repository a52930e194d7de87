/*
 * Maps keyword text to enum codes for the positioning, child plane, alignment and position origin
 * attributes. All four use one table search that stores the code and sets isSet on a match.
 */
#include <BraxGUI/StyleKeywords.h>

#include <BraxCore/Strings.h>

namespace BraxGUI
{
    namespace
    {
        struct Keyword
        {
            const char* word;
            std::int32_t code;
        };

        // Tables are searched in order and the first exact match wins; a null text matches
        // nothing.
        template <std::size_t count>
        bool ParseKeyword(const char* text, std::int32_t length, const Keyword (&keywords)[count],
                          std::int32_t fallback, StyleAttribute_Enum& value)
        {
            if (text != nullptr)
            {
                for (const Keyword& keyword : keywords)
                {
                    if (BraxCore::Strings::Compare(text, length, keyword.word, -1) == 0)
                    {
                        value.value = keyword.code;
                        value.isSet = true;
                        return true;
                    }
                }
            }
            // On a miss the value is reset to the attribute's fallback, but isSet keeps its
            // earlier state and false is returned.
            value.value = fallback;
            return false;
        }
    }

    bool ParseStylePositioning(const char* text, std::int32_t length, StyleAttribute_Enum& value)
    {
        static const Keyword keywords[] = {
            {"relative", Positioning_Relative}, {"absolute", Positioning_Absolute}, {"auto", Positioning_Auto}};
        return ParseKeyword(text, length, keywords, Positioning_Auto, value);
    }

    bool ParseStylePlane(const char* text, std::int32_t length, StyleAttribute_Enum& value)
    {
        static const Keyword keywords[] = {{"horizontal", Plane_Horizontal}, {"vertical", Plane_Vertical}};
        // An unknown plane word leaves Plane_Vertical, so "diagonal" reads as vertical yet still
        // fails.
        return ParseKeyword(text, length, keywords, Plane_Vertical, value);
    }

    bool ParseStyleAlign(const char* text, std::int32_t length, StyleAttribute_Enum& value)
    {
        // One table serves both axes: "top" gives Align_Top here, and the horizontal and vertical
        // kinds check which words they allow before calling.
        static const Keyword keywords[] = {{"left", Align_Left},
                                           {"right", Align_Right},
                                           {"center", Align_Center},
                                           {"top", Align_Top},
                                           {"bottom", Align_Bottom}};
        return ParseKeyword(text, length, keywords, Align_Center, value);
    }

    bool ParseStylePositionOrigin(const char* text, std::int32_t length, StyleAttribute_Enum& value)
    {
        static const Keyword keywords[] = {
            {"inner", Origin_Inner}, {"inner-border", Origin_InnerBorder}, {"outer", Origin_Outer}};
        return ParseKeyword(text, length, keywords, Origin_Inner, value);
    }
}
