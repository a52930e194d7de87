/*
 * Checks the keyword parsers for positioning, plane, alignment and position origin. It covers the
 * value each word maps to and that matching is case- and trailing-space-sensitive. It also checks
 * that a refusal clears isSet and writes the parser's default rather than keeping the old value.
 */
#include <BraxGUI/StyleKeywords.h>

#include <gtest/gtest.h>

using namespace BraxGUI;

TEST(StyleKeywords, MatchesAndFallbacks)
{
    using Codec = bool (*)(const char*, std::int32_t, StyleAttribute_Enum&);
    struct Case
    {
        Codec codec;
        const char* text;
        bool ok;
        std::int32_t value;
    };
    const Case cases[] = {
        {ParseStylePositioning, "relative", true, 1}, {ParseStylePositioning, "absolute", true, 2},
        {ParseStylePositioning, "auto", true, 0},     {ParseStylePositioning, "Absolute", false, 0},
        {ParseStylePlane, "horizontal", true, 1},     {ParseStylePlane, "vertical", true, 0},
        {ParseStylePlane, "diagonal", false, 0},      {ParseStyleAlign, "left", true, 0},
        {ParseStyleAlign, "right", true, 1},          {ParseStyleAlign, "center", true, 4},
        {ParseStyleAlign, "top", true, 2},            {ParseStyleAlign, "bottom", true, 3},
        {ParseStyleAlign, "middle", false, 4},        {ParseStylePositionOrigin, "inner", true, 0},
        {ParseStylePositionOrigin, "inner-border", true, 1}, {ParseStylePositionOrigin, "outer", true, 2},
        {ParseStylePositionOrigin, "inner ", false, 0},      {ParseStylePositionOrigin, nullptr, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        StyleAttribute_Enum value;
        // Seeded with 7, a value no row expects, so a refusal can be seen to overwrite it;
        // alignment falls back to 4, its value for center, and the others fall back to 0.
        value.value = 7;
        EXPECT_EQ(c.codec(c.text, -1, value), c.ok);
        EXPECT_EQ(value.value, c.value);
        EXPECT_EQ(value.isSet, c.ok);
        EXPECT_FALSE(value.inherit);
    }
}
