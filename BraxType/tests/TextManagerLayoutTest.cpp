/*
 * Tests where TextManager lays out its lines. UpdateTextRect places textRect in the container by
 * horizontal and vertical alignment plus an offset, GetLineRect aligns each line on its own, and a
 * line's width and height come from advances, kerning and the face's metrics. GetQuadSpans reads
 * GetRenderingInfo to show that each glyph's quad follows its line's alignment. The last test
 * drives each public path with offsets near the int32 limits.
 */
#include <BraxType/TextManager.h>

#include "TextManagerTestFonts.h"

#include <gtest/gtest.h>

using namespace BraxType;
using namespace TextManagerTestFonts;

TEST(TextManagerLayout, AlignsTheTextAndEachLineHorizontally)
{
    struct Case
    {
        std::uint32_t containerWidth;
        Alignment alignment;
        std::int32_t offsetX;
        std::int32_t textLeft;
        std::int32_t lineLeft;
    };
    // One line 30 pixels wide.
    const Case cases[] = {
        {100, Alignment::Left, 0, 0, 0},
        {100, Alignment::Center, 0, 35, 35},
        {100, Alignment::Right, 0, 70, 70},
        {100, Alignment::Center, 7, 42, 42},
        {101, Alignment::Center, 0, 35, 35},
        // A vertical code acts as Left.
        {100, Alignment::Bottom, 0, 0, 0},
        // A container of width 0 does not align the text, but a line alone
        // is still aligned against it.
        {0, Alignment::Right, 5, 5, -25},
        {0, Alignment::Center, 5, 5, -10},
        {0, Alignment::Left, 5, 5, 5},
        // Text wider than its container starts left of it.
        {20, Alignment::Right, 0, -10, -10},
    };
    // Left puts the text at the offset, Right at width - 30 + offset, and Center at width / 2 - 30
    // / 2 + offset with integer halves. So 100 and 101 both give 50 - 15 = 35, and an offset of 7
    // gives 42. A width of 0 keeps textRect at the offset, but the line is still aligned against
    // 0: Right gives 0 - 30 + 5 = -25 and Center gives 0 - 15 + 5 = -10.
    std::unique_ptr<Font> font = MakeFontWithoutFace();
    AddLetters(*font, "abc", 10);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.containerWidth << " " << static_cast<int>(c.alignment) << " " << c.offsetX);
        TextManager manager(font.get());
        manager.SetText("abc");
        manager.containerWidth = c.containerWidth;
        manager.horizontalAlignment = c.alignment;
        manager.containerOffsetX = c.offsetX;
        // Lays the text out again with the settings changed after SetText.
        manager.UpdateTextRect();
        EXPECT_EQ(c.textLeft, manager.textRect.left);
        EXPECT_EQ(c.textLeft + 30, manager.textRect.right);
        const TextManagerRect line = manager.GetLineRect(manager.lines.root->value);
        EXPECT_EQ(c.lineLeft, line.left);
        EXPECT_EQ(c.lineLeft + 30, line.right);
    }
}

TEST(TextManagerLayout, AlignsTheTextVertically)
{
    struct Case
    {
        std::uint32_t containerHeight;
        Alignment alignment;
        std::int32_t offsetY;
        std::int32_t top;
    };
    // Two lines of the 11-pixel face, 14 pixels each.
    const Case cases[] = {
        {100, Alignment::Top, 0, 0},
        {100, Alignment::Bottom, 0, 72},
        {100, Alignment::Center, 0, 36},
        {100, Alignment::Center, -6, 30},
        {100, Alignment::Right, 0, 0},
        // A container of height 0 starts the text at the offset whatever the alignment.
        {0, Alignment::Bottom, 3, 3},
        {0, Alignment::Center, 3, 3},
        {20, Alignment::Bottom, 0, -8},
    };
    // Bottom gives 100 - 28 = 72, and Center gives 100 / 2 - 28 / 2 = 36, or 30 with an offset of
    // -6; Right acts as Top. A 20-pixel container puts bottom-aligned text at 20 - 28 = -8.
    std::unique_ptr<Font> font = MakeFontWithFace(11.0f);
    ASSERT_EQ(14, font->GetLineHeight());
    AddLetters(*font, "ab", 10);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.containerHeight << " " << static_cast<int>(c.alignment) << " " << c.offsetY);
        TextManager manager(font.get());
        manager.SetText("a\nb");
        manager.containerHeight = c.containerHeight;
        manager.verticalAlignment = c.alignment;
        manager.containerOffsetY = c.offsetY;
        manager.UpdateTextRect();
        EXPECT_EQ(c.top, manager.textRect.top);
        EXPECT_EQ(c.top + 28, manager.textRect.bottom);
    }
}

TEST(TextManagerLayout, LinesOfDifferentWidthsAlignRightEachOnItsOwn)
{
    std::unique_ptr<Font> font = MakeFontWithoutFace();
    AddLetters(*font, "abcde", 10);
    TextManager manager(font.get());
    manager.containerWidth = 100;
    manager.horizontalAlignment = Alignment::Right;
    manager.SetText("ab\ncde");

    // textRect spans the widest line, 'cde', from 70 to 100.
    EXPECT_EQ(70, manager.textRect.left);
    EXPECT_EQ(100, manager.textRect.right);

    TextManagerRenderingInfo info;
    manager.GetRenderingInfo(true, info);
    const auto sections = GetSections(info);
    ASSERT_EQ(2u, sections.size());
    using Spans = std::vector<std::pair<float, float>>;
    // Each quad covers one glyph's advance: 'ab' ends at the right edge from 80 to 100, and 'cde'
    // fills 70 to 100.
    EXPECT_EQ((Spans{{80, 90}, {90, 100}}), GetQuadSpans(*sections[0]));
    EXPECT_EQ((Spans{{70, 80}, {80, 90}, {90, 100}}), GetQuadSpans(*sections[1]));
}

TEST(TextManagerLayout, LineWidthAddsAdvancesAndKerningWithinEachSection)
{
    std::unique_ptr<Font> font = MakeFontWithFace(11.0f);
    Glyph* capitalT = AddGlyph(*font, 'T', 7);
    Glyph* o = AddGlyph(*font, 'o', 6);
    const std::int32_t kerning = font->GetKerning(capitalT, o);
    ASSERT_LT(kerning, 0) << "the face kerns T and o";

    struct Case { std::vector<const char*> sections; std::int32_t width; };
    // Kerning applies only between neighbours in one section: 'T' and 'o' in separate sections sum
    // to 7 + 6 = 13, and two 'To' sections kern once each. '?' was given no glyph, so it is
    // skipped and T still kerns with o.
    const Case cases[] = {
        {{"To"}, 13 + kerning},
        {{"T", "o"}, 13},
        {{"To", "To"}, 26 + 2 * kerning},
        // A character without a glyph takes no room and does not break a pair.
        {{"T?o"}, 13 + kerning},
        {{""}, 0},
    };
    for (const Case& c : cases)
    {
        TextManagerLine line;
        for (const char* text : c.sections)
            line.AppendSection(text, -1, font.get());
        SCOPED_TRACE(c.sections[0]);
        EXPECT_EQ(c.width, line.GetWidth());
        // Height and ascent come from the face, so even an empty line measures 14 and 11.
        EXPECT_EQ(14, line.GetHeight());
        EXPECT_EQ(11, line.GetAscent());
    }
}

TEST(TextManagerLayout, OffsetsAtTheEndsOfTheirRangeShiftTheLayoutWithoutOverflowing)
{
    // The owner's styles can give offsets as large as the type holds; the
    // positions then wrap around like the text rectangle's edges do.
    const auto shifted = [](std::int32_t position, std::int32_t offset) {
        // Adding as unsigned wraps modulo 2^32 instead of overflowing a signed int, which would be
        // undefined behaviour.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(position) + static_cast<std::uint32_t>(offset));
    };
    std::unique_ptr<Font> font = MakeFontWithFace(11.0f);
    AddLetters(*font, "abcd", 10);
    // Offsets 5 from each int32 limit, so small layout values carry the positions past the limit.
    for (std::int32_t offset : {0, INT32_MAX - 5, INT32_MIN + 5})
    {
        SCOPED_TRACE(offset);
        TextManager manager(font.get());
        manager.containerOffsetX = offset;
        manager.containerOffsetY = offset;
        manager.SetText("ab\ncd");
        // After SetText the cursor stands at the end of 'cd' on the second line, at x 20 and y 14,
        // each shifted.
        EXPECT_EQ(shifted(20, offset), manager.cursorX);
        EXPECT_EQ(shifted(14, offset), manager.cursorY);

        manager.cursorIndex = 1;
        manager.UpdateCursorPosition();
        EXPECT_EQ(shifted(10, offset), manager.cursorX);

        TextManagerRenderingInfo info;
        manager.GetRenderingInfo(true, info);
        for (const auto* section : GetSections(info))
            EXPECT_EQ(8u, section->vertexCount);

        // Points on the second line, on the first line, and left of and below the text, each given
        // in shifted coordinates. The last one clamps to the start of the last line, and inserting
        // then removing there must give back the same text.
        manager.MoveCursorToPoint(shifted(25, offset), shifted(20, offset));
        manager.MoveCursorToPoint(shifted(25, offset), shifted(7, offset));
        manager.MoveCursorToPoint(shifted(-5, offset), shifted(40, offset));
        manager.InsertCharacterAtCursor('a');
        manager.DeleteCharacterBeforeCursor();
        EXPECT_STREQ("ab\ncd", manager.GetText());
    }
}
