/*
 * Tests how TextManager places its cursor. MoveCursorToPoint maps a point to a line, a section and
 * a character index, and UpdateCursorPosition turns the index back into cursorX and cursorY. Fonts
 * come from TextManagerTestFonts with a fixed advance given to each letter. Positions depend on
 * the container size, alignment and offset set before SetText or UpdateTextRect.
 */
#include <BraxType/TextManager.h>

#include "TextManagerTestFonts.h"

#include <gtest/gtest.h>

using namespace BraxType;
using namespace TextManagerTestFonts;

TEST(TextManagerCursor, PointGoesToTheNearerSideOfTheGlyphUnderIt)
{
    struct Case { std::int32_t x; std::uint32_t index; std::int32_t cursorX; };
    // "abc" of advance 10 and "i" of advance 5, centred in 100: "abci" spans 33 to 68.
    const Case cases[] = {
        {0, 0, 33},
        {33, 0, 33},
        {37, 0, 33},
        {38, 1, 43},
        // The left half of the third character puts the cursor before it,
        // the right half after it.
        {57, 2, 53},
        {58, 3, 63},
        // Half of 5 is 2: the middle of "i" is 2 pixels into it.
        {64, 3, 63},
        {65, 4, 68},
        {67, 4, 68},
        {68, 4, 68},
        {500, 4, 68},
    };
    std::unique_ptr<Font> font = MakeFontWithoutFace();
    AddLetters(*font, "abc", 10);
    AddLetters(*font, "i", 5);
    TextManager manager(font.get());
    manager.containerWidth = 100;
    manager.horizontalAlignment = Alignment::Center;
    manager.SetText("abci");
    // Centring computes 100 / 2 - 35 / 2 = 50 - 17 = 33, halving each value as an integer.
    ASSERT_EQ(33, manager.textRect.left);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        manager.MoveCursorToPoint(c.x, 0);
        EXPECT_EQ(c.index, manager.cursorIndex);
        EXPECT_EQ(c.cursorX, manager.cursorX);
        // There is only one section, so the cursor never leaves it.
        EXPECT_EQ(manager.lines.root->value->sections.root->value, manager.cursorSection);
    }
}

TEST(TextManagerCursor, PointChoosesTheLineThatSpansIt)
{
    struct Case { std::int32_t y; int line; std::int32_t cursorY; };
    // Three lines of 14 pixels from 10: 10-23, 24-37, 38-51.
    const Case cases[] = {
        {-50, 0, 10},
        {10, 0, 10},
        {23, 0, 10},
        {24, 1, 24},
        {37, 1, 24},
        {38, 2, 38},
        {51, 2, 38},
        {52, 2, 38},
        {900, 2, 38},
    };
    std::unique_ptr<Font> font = MakeFontWithFace(11.0f);
    ASSERT_EQ(14, font->GetLineHeight());
    AddLetters(*font, "abc", 10);
    TextManager manager(font.get());
    manager.containerOffsetY = 10;
    manager.SetText("a\nb\nc");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.y);
        manager.MoveCursorToPoint(5, c.y);
        auto* line = manager.lines.root;
        // Steps to the expected line.
        for (int skipped = 0; skipped < c.line; ++skipped)
            line = line->next;
        EXPECT_EQ(line->value, manager.cursorLine);
        EXPECT_EQ(c.cursorY, manager.cursorY);
        EXPECT_EQ(1u, manager.cursorIndex);
    }
}

TEST(TextManagerCursor, PointWalksOnAcrossSectionsAndIgnoresGlyphlessCharacters)
{
    std::unique_ptr<Font> font = MakeFontWithoutFace();
    AddLetters(*font, "ab", 10);
    TextManager manager(font.get());
    manager.SetText("a\tb");
    // A second section on the same line starts where the first ends, at 20, so its 'ab' spans 20
    // to 40.
    TextManagerLineSection* second = manager.lines.root->value->AppendSection("ab", -1, font.get());

    struct Case { std::int32_t x; const TextManagerLineSection* section; std::uint32_t index; std::int32_t cursorX; };
    TextManagerLineSection* first = manager.lines.root->value->sections.root->value;
    // The tab has no glyph: it takes no room, so the boundary after "a" is also the one after the tab.
    const Case cases[] = {
        {4, first, 0, 0},
        {5, first, 1, 10},
        {14, first, 2, 10},
        {15, first, 3, 20},
        {25, second, 1, 30},
        {39, second, 2, 40},
        {40, second, 2, 40},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        manager.MoveCursorToPoint(c.x, 0);
        EXPECT_EQ(c.section, manager.cursorSection);
        EXPECT_EQ(c.index, manager.cursorIndex);
        EXPECT_EQ(c.cursorX, manager.cursorX);
    }
}

TEST(TextManagerCursor, UpdateCursorPositionFollowsTheIndex)
{
    struct Case { std::uint32_t index; std::int32_t cursorX; };
    // "a" and "bc" of advance 10 in two sections, right-aligned in 100; the
    // cursor stands in the second section.
    const Case cases[] = {
        {0, 80},
        {1, 90},
        {2, 100},
        // Past the section's end: the line's right edge.
        {7, 100},
    };
    std::unique_ptr<Font> font = MakeFontWithoutFace();
    AddLetters(*font, "abc", 10);
    TextManager manager(font.get());
    manager.containerWidth = 100;
    manager.horizontalAlignment = Alignment::Right;
    manager.SetText("a");
    TextManagerLineSection* second = manager.lines.root->value->AppendSection("bc", -1, font.get());
    // Brings the 30-pixel line into the rectangle; right-aligned, it starts at 100 - 30 = 70, so
    // the second section spans 80 to 100.
    manager.UpdateTextRect();
    manager.cursorSection = second;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        manager.cursorIndex = c.index;
        manager.UpdateCursorPosition();
        EXPECT_EQ(c.cursorX, manager.cursorX);
    }

    // Without a line, the cursor falls back to 70, the left edge here.
    manager.cursorLine = nullptr;
    manager.UpdateCursorPosition();
    EXPECT_EQ(70, manager.cursorX);
}

TEST(TextManagerCursor, SetTextPutsTheCursorAtTheEndOfTheLastLine)
{
    std::unique_ptr<Font> font = MakeFontWithFace(11.0f);
    AddLetters(*font, "abc", 10);
    AddGlyph(*font, 0xE9, 8);
    TextManager manager(font.get());
    manager.containerWidth = 100;
    manager.containerHeight = 100;
    manager.horizontalAlignment = Alignment::Center;
    manager.verticalAlignment = Alignment::Bottom;
    // The last line holds 'a' and a two-byte character whose glyph has advance 8.
    manager.SetText("abc\na\xC3\xA9");

    EXPECT_EQ(manager.lines.last->value, manager.cursorLine);
    EXPECT_EQ(manager.lines.last->value->sections.last->value, manager.cursorSection);
    // Characters, not bytes.
    EXPECT_EQ(2u, manager.cursorIndex);
    // The last line is 10 + 8 = 18 wide and centred at 50 - 18 / 2 = 41, so the cursor after both
    // characters stands at 41 + 18.
    EXPECT_EQ(50 - 9 + 18, manager.cursorX);
    // Two 14-pixel lines aligned to the bottom start at 100 - 28 = 72, and the second line's top
    // is 72 + 14.
    EXPECT_EQ(100 - 28 + 14, manager.cursorY);
}
