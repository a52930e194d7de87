/*
 * Tests ParseStyleNumber and FormatStyleNumber: which texts are taken as auto or as a number with
 * an optional px, % or pt unit, how the unit, integer and set flags come out, and how the length
 * argument cuts the text short.
 */
#include <BraxGUI/StyleNumber.h>

#include <gtest/gtest.h>

#include <string>

using namespace BraxGUI;

TEST(StyleNumber, AcceptedTexts)
{
    struct Case
    {
        const char* text;
        float value;
        StyleNumberFormat format;
        bool unitGiven;
        bool isInteger;
        const char* printed;
    };
    // A missing unit means pixels, with unitGiven false, and prints bare. Anything after a
    // recognised unit is ignored, so 10pxyz reads as 10px. Whole values print without decimals,
    // others with six.
    const Case cases[] = {
        {"auto", 0, Auto, true, true, "auto"},
        {"10px", 10, Pixels, true, true, "10px"},
        {"10", 10, Pixels, false, true, "10"},
        {"50%", 50, Percent, true, true, "50%"},
        {"9pt", 9, Points, true, true, "9pt"},
        {"10.5px", 10.5f, Pixels, true, false, "10.500000px"},
        {"px", 0, Pixels, true, true, "0px"},
        {"%", 0, Percent, true, true, "0%"},
        {"", 0, Pixels, false, true, "0"},
        {"  7px", 7, Pixels, true, true, "7px"},
        {"10pxyz", 10, Pixels, true, true, "10px"},
        {"50%%", 50, Percent, true, true, "50%"},
        {"-5px", -5, Pixels, true, true, "-5px"},
        {"+5px", 5, Pixels, true, true, "5px"},
        {"1e2px", 100, Pixels, true, true, "100px"},
        {".5", 0.5f, Pixels, false, false, "0.500000"},
        {"5.pt", 5, Points, true, false, "5.000000pt"},
        {"100000000.5px", 100000000.5f, Pixels, true, false, "100000000.00000"},
        {"1000000000", 1e9f, Pixels, false, true, "1000000000"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        StyleAttribute_Number number;
        number.inherit = true;
        // inherit starts true to show that an accepted number clears it.
        ASSERT_TRUE(ParseStyleNumber(c.text, -1, number));
        EXPECT_FLOAT_EQ(number.value, c.value);
        EXPECT_EQ(number.format, c.format);
        EXPECT_EQ(number.unitGiven, c.unitGiven);
        EXPECT_EQ(number.isInteger, c.isInteger);
        EXPECT_TRUE(number.isSet);
        EXPECT_FALSE(number.inherit);
        EXPECT_STREQ(FormatStyleNumber(number).c_str(), c.printed);
    }
}

// Refusals keep the flags but write what was read so far: the number, Pixels
// and unitGiven. Among them the texts that the C library would read as NaN,
// infinity, hexadecimal or out-of-range numbers, which read as nothing.
TEST(StyleNumber, RefusedTexts)
{
    struct Case
    {
        const char* text;
        float valueLeft;
    };
    // Keywords are case- and space-sensitive, and a space or unknown text before the unit is
    // refused. NaN, infinity, hexadecimal and out-of-range texts such as 1e10px and -2147483648
    // leave 0 rather than the number read.
    const Case cases[] = {{"AUTO", 0},     {"auto ", 0},   {" auto", 0},      {"10 px", 10},     {"10 ", 10},
                          {"10em", 10},    {"10PX", 10},   {"10p", 10},       {"inherit", 0},    {"nan", 0},
                          {"NAN", 0},      {"inf", 0},     {"-inf", 0},       {"infinity", 0},   {"0x10", 0},
                          {"0x1p3", 0},    {"1e39", 0},    {"1e10px", 0},     {"-2147483648", 0}, {"1e400", 0},
                          {"1e-400", 0},   {".", 0},       {"-", 0},          {"-px", 0},        {"e5", 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        StyleAttribute_Number number;
        // Seeded with Percent, false and 3 so that the refusal's own writes can be seen.
        number.format = Percent;
        number.unitGiven = false;
        number.value = 3;
        EXPECT_FALSE(ParseStyleNumber(c.text, -1, number));
        EXPECT_FALSE(number.isSet);
        EXPECT_EQ(number.format, Pixels);
        EXPECT_TRUE(number.unitGiven);
        EXPECT_EQ(number.value, c.valueLeft);
    }
}

TEST(StyleNumber, SizedTextEndsAtItsLength)
{
    StyleAttribute_Number number;
    EXPECT_FALSE(ParseStyleNumber(nullptr, -1, number));
    // A length of 4 stops at 12px, before the semicolon, while -1 reads up to the terminator.
    ASSERT_TRUE(ParseStyleNumber("12px; more", 4, number));
    EXPECT_EQ(number.value, 12.0f);
    EXPECT_TRUE(number.isInteger);
    // Only the 12 of 12.5 is read, so the number is whole and has no unit.
    ASSERT_TRUE(ParseStyleNumber("12.5", 2, number));
    EXPECT_TRUE(number.isInteger);
    EXPECT_FALSE(number.unitGiven);
    ASSERT_TRUE(ParseStyleNumber("autox", 4, number));
    EXPECT_EQ(number.format, Auto);
}
