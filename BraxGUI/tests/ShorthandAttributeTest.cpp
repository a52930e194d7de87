/*
 * Checks how the style server splits a shorthand such as padding or border into the attributes it
 * covers. It checks which token counts are taken, what the shorthand and each covered attribute
 * read back, and which flags the covered records carry. It also checks that setting a shorthand
 * re-resolves and lays out again the elements that use the class. Each table row uses its own
 * newly registered class, so rows do not see each other's values.
 */
#include "GUITestFixture.h"

#include <string>

using namespace BraxGUI;

using ShorthandAttributeTest = GUITest;

// Each case sets one shorthand on a fresh class (cleared first, as the style
// server does) and reads back the shorthand and the attributes it covers.
TEST_F(ShorthandAttributeTest, TokenRules)
{
    struct Case
    {
        const char* attribute;
        const char* value;
        bool accepted;
        const char* readBack;
        std::vector<std::pair<const char*, const char*>> covered;
    };
    // Box shorthands read back left, right, top, bottom: one token fills all four, two tokens fill
    // left and right then top and bottom, four go in that order, and tokens past four are dropped,
    // while the three-token row reads like the two-token one. Rows marked false still read back
    // what was left, which for numbers prints unformatted zeros.
    const Case cases[] = {
        {"padding", "4px", true, "4px 4px 4px 4px", {}},
        {"padding", "1px 2px", true, "1px 1px 2px 2px", {{"padding-left", "1px"}, {"padding-top", "2px"}}},
        {"margin", "1px 2px 3px", true, "1px 1px 2px 2px", {}},
        {"margin", "1px 2px 3px 4px 5px", true, "1px 2px 3px 4px", {{"margin-bottom", "4px"}}},
        {"margin", "-4px", true, "-4px -4px -4px -4px", {}},
        {"margin", "", false, "0.000000 0.000000 0.000000 0.000000", {}},
        {"border-width", "1px wide", true, "1px 1px 0.000000px 0.000000px", {}},
        {"border-color", "#f00 none", true, "#ff0000 #ff0000 #000000 #000000", {}},
        {"border-left", "2px #00f", true, "2px #0000ff", {{"border-left-width", "2px"}}},
        {"border-left", "#00f 2px", true, "2px #0000ff", {}},
        {"border-left", "1px 3px", true, "3px #000000", {}},
        {"border-right", "none", true, "0.000000 #000000", {}},
        {"border-left", "none", true, "0.000000 #000000", {}},
        {"border-top", "", false, "0.000000 #000000", {}},
        {"border", "1px #f00 #0f0", true, "1px #ff0000", {{"border-bottom-color", "#ff0000"}, {"border-top-width", "1px"}}},
        {"border", "", false, "0.000000 #000000", {}},
        {"background-align", "center", false, " ", {}},
        {"background-align", "left top", true, "left top", {{"background-align-y", "top"}}},
        {"background-repeat", "stretch", true, "stretch stretch", {}},
        {"background-repeat", "repeat stretch none", true, "repeat stretch", {}},
        {"background", "#0f0", true, "#00ff00", {{"background-color", "#00ff00"}}},
        {"background", "img/a.png", false, "#000000", {}},
    };
    int number = 0;
    for (const Case& c : cases)
    {
        std::string trace = std::string(c.attribute) + ": " + c.value;
        SCOPED_TRACE(trace);
        std::string className = "case" + std::to_string(number++);
        // Added to the style server's classes under its own name, as a loaded class would be.
        StyleClass* styleClass = new StyleClass(&Styles(), className.c_str());
        Styles().classes.Add(styleClass->name, styleClass);

        EXPECT_EQ(Set(styleClass, c.attribute, c.value), c.accepted);
        EXPECT_STREQ(styleClass->GetAttribute(c.attribute).c_str(), c.readBack);
        for (const auto& [attribute, value] : c.covered)
            EXPECT_STREQ(styleClass->GetAttribute(attribute).c_str(), value) << attribute;
    }
}

TEST_F(ShorthandAttributeTest, FlagsOfTheCoveredAttributes)
{
    LoadStyles("a { border-color: #f00 none; border-left: none; padding: inherit; margin: 1px wide; }");
    StyleClass* a = Class("a");
    // border-left: none leaves the left colour not none but with alpha 0, while the none in
    // border-color marks the top colour.
    EXPECT_FALSE(a->borderLeftColour.none);
    EXPECT_TRUE(a->borderTopColour.none);
    EXPECT_TRUE(a->borderTopColour.isSet);
    EXPECT_EQ(a->borderLeftColour.a, 0.0f);
    EXPECT_TRUE(a->borderLeftWidth.isSet);
    // inherit given to padding reaches every side.
    EXPECT_TRUE(a->paddingLeft.inherit && a->paddingBottom.inherit && a->paddingTop.isSet);
    EXPECT_TRUE(a->marginLeft.isSet);
    // Only the first token of 1px wide lands, on left and right, so top and bottom stay undecided.
    EXPECT_FALSE(a->marginTop.isSet);

    // The server clears every covered record before a shorthand is set.
    ASSERT_TRUE(Set(a, "padding", "3px"));
    EXPECT_FALSE(a->paddingLeft.inherit);
    EXPECT_FALSE(Set(a, "border", ""));
    EXPECT_FALSE(a->borderLeftWidth.isSet || a->borderBottomColour.isSet);
}

TEST_F(ShorthandAttributeTest, RefreshesReachTheElements)
{
    LoadStyles("#e { width: 1px; }");
    Element* element = MakeElement("e", {"#e"});
    ClearQueue();
    // Two tokens give 2px to left and right and 3px to top and bottom, so the resolved top is 3.
    ASSERT_TRUE(Set(Class("#e"), "padding", "2px 3px"));
    EXPECT_EQ(element->styleStack.resolved.paddingTop->value, 3.0f);
    EXPECT_EQ(element->styleStack.resolved.paddingRight, &Class("#e")->paddingRight);
    std::vector<const ValidateCommand*> expected = {&element->updateWidthCommand, &element->updateHeightCommand};
    EXPECT_EQ(QueueOf(expected), expected);

    // A refused value refreshes the users of the class, which fall back.
    ASSERT_TRUE(Set(Class("#e"), "border-left-width", "4px"));
    EXPECT_FALSE(Set(Class("#e"), "border", ""));
    // border-left-width was set to 4px just before; the refused border clears it again, so the
    // element resolves it from the * class.
    EXPECT_EQ(element->styleStack.resolved.borderLeftWidth, &Class("*")->borderLeftWidth);
}
