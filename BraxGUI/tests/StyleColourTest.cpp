/*
 * Tests the colour text routines. ParseColour reads #rgb or #rrggbb with surrounding blanks and
 * leaves the colour untouched on refusal. ColourToString writes the six-digit form. The
 * none-or-colour parser and formatter track the isSet and none flags.
 */
#include <BraxGUI/StyleColour.h>

#include <gtest/gtest.h>

using namespace BraxGUI;

TEST(StyleColour, ParseColour)
{
    struct Case
    {
        const char* text;
        bool ok;
        float r, g, b;
    };
    // Three digits are doubled, so #abc reads as #aabbcc. A pair with a character that is not a
    // hex digit keeps only the hex digits in front of it: #1z0000 gives red 1/255 and #ggg gives
    // black, and both are still accepted.
    const Case cases[] = {
        {"#fff", true, 1, 1, 1},
        {"#FFFFFF", true, 1, 1, 1},
        {" \t#000000 \n", true, 0, 0, 0},
        {"#ff8000", true, 1, 128 / 255.0f, 0},
        {"#abc", true, 0xaa / 255.0f, 0xbb / 255.0f, 0xcc / 255.0f},
        {"#ggg", true, 0, 0, 0},
        {"#1z0000", true, 1 / 255.0f, 0, 0},
        {"#ffff", false, 0, 0, 0},
        {"#12345", false, 0, 0, 0},
        {"fff", false, 0, 0, 0},
        {"", false, 0, 0, 0},
        {"none", false, 0, 0, 0},
        // A sign would make the C library's conversion wrap around.
        {"#-1ffff", false, 0, 0, 0},
        {"#ff+fff", false, 0, 0, 0},
        {"#- f", false, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Filled with 0.25 so a refusal can be seen to leave every channel as it was.
        Colour colour = {0.25f, 0.25f, 0.25f, 0.25f};
        ASSERT_EQ(ParseColour(c.text, -1, colour), c.ok);
        if (c.ok)
        {
            EXPECT_FLOAT_EQ(colour.r, c.r);
            EXPECT_FLOAT_EQ(colour.g, c.g);
            EXPECT_FLOAT_EQ(colour.b, c.b);
            EXPECT_EQ(colour.a, 1.0f);
        }
        else
        {
            EXPECT_EQ(colour.r, 0.25f);
            EXPECT_EQ(colour.a, 0.25f);
        }
    }
}

TEST(StyleColour, ColourToString)
{
    struct Case
    {
        Colour colour;
        const char* text;
    };
    // Channels are scaled by 255 and truncated, so 0.5 gives 127, written 7f; alpha is not
    // written.
    const Case cases[] = {
        {{1, 0.5f, 0, 0.3f}, "#ff7f00"},
        {{0, 0, 0, 1}, "#000000"},
        {{2, -1, 1, 1}, "#1fffff"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        char buffer[8];
        ColourToString(c.colour, buffer);
        EXPECT_STREQ(buffer, c.text);
    }
}

TEST(StyleColour, ColourOrNone)
{
    StyleAttribute_Colour colour;
    EXPECT_STREQ(FormatStyleColour(colour).c_str(), "#000000");

    ASSERT_TRUE(ParseStyleColourOrNone("#f00", -1, colour));
    EXPECT_TRUE(colour.isSet);
    EXPECT_FALSE(colour.none);
    EXPECT_STREQ(FormatStyleColour(colour).c_str(), "#ff0000");

    colour.isSet = false;
    ASSERT_TRUE(ParseStyleColourOrNone("none", -1, colour));
    EXPECT_TRUE(colour.isSet);
    EXPECT_TRUE(colour.none);
    // none leaves the channels from #f00 in place, and the formatter prints them without regard to
    // the none flag.
    EXPECT_EQ(colour.r, 1.0f);
    EXPECT_STREQ(FormatStyleColour(colour).c_str(), "#ff0000");

    colour.isSet = false;
    EXPECT_FALSE(ParseStyleColourOrNone("None", -1, colour));
    EXPECT_FALSE(ParseStyleColourOrNone(nullptr, -1, colour));
    // A refusal clears isSet but leaves the none flag from before.
    EXPECT_FALSE(colour.isSet);
    EXPECT_TRUE(colour.none);
}
