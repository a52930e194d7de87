/*
 * Tests how TextManager::GetRenderingInfo fills a TextManagerRenderingInfo: one section record per
 * text section, carrying that section's font, four vertices per drawn glyph quad and six indices
 * per quad. Each vertex is four floats, x and y followed by the glyph's atlas coordinates. The
 * cases cover the y direction, characters without a glyph, per-line tops under centring, kerning
 * inside one section, and a font whose atlas draws nothing.
 */
#include <BraxType/TextManager.h>
#include <BraxType/TextManagerRenderingInfo.h>

#include "TextManagerTestFonts.h"

#include <gtest/gtest.h>

#include <vector>

using namespace BraxType;
using namespace TextManagerTestFonts;

namespace
{
    using Floats = std::vector<float>;
    using Indices = std::vector<std::uint32_t>;

    // Each vertex is four floats, so 8 vertices give 32 values, the length of each expected list
    // below.
    Floats GetVertices(const TextManagerRenderingInfo::Section& section)
    {
        return Floats(section.vertices, section.vertices + section.vertexCount * 4);
    }

    // Copies exactly indexCount indices, in the order the section stores them.
    Indices GetIndices(const TextManagerRenderingInfo::Section& section)
    {
        return Indices(section.indices, section.indices + section.indexCount);
    }
}

TEST(TextManagerRenderingInfo, OneQuadPerGlyphInEitherDirection)
{
    // The face at 11 pixels has an ascent of 11; the atlas is 64 x 32.
    std::unique_ptr<Font> font = MakeFontWithFace(11.0f);
    ASSERT_EQ(11, font->GetAscent());
    // For 'a': advance 7, bearingX 1, bearingY 9, 6 by 9, atlas cell at (8, 4). So x runs 1 to 7,
    // u runs 8/64 to 14/64 and v runs 4/32 to 13/32. With y down, its top is 11 - 9 = 2 and its
    // bottom is 2 + 9 = 11.
    AddGlyph(*font, 'a', 7, 1, 9, 6, 9, 8, 4);
    // For 'b': the pen is at 7 after the advance of 'a', so x runs 7 to 11. With y down, its top
    // is 11 - 4 = 7 and its bottom is 13.
    AddGlyph(*font, 'b', 5, 0, 4, 4, 6, 16, 0);
    TextManager manager(font.get());
    manager.SetText("ab");

    struct Case { bool yDown; Floats vertices; };
    // The y-up case gives every y of the y-down case as 22 - y (2 becomes 20, 7 becomes 15), while
    // x, u and v stay unchanged.
    const Case cases[] = {
        {true, {1, 11, 8 / 64.f, 4 / 32.f, 7, 11, 14 / 64.f, 4 / 32.f, 7, 2, 14 / 64.f, 13 / 32.f, 1, 2, 8 / 64.f, 13 / 32.f,
                7, 13, 16 / 64.f, 0, 11, 13, 20 / 64.f, 0, 11, 7, 20 / 64.f, 6 / 32.f, 7, 7, 16 / 64.f, 6 / 32.f}},
        {false, {1, 11, 8 / 64.f, 4 / 32.f, 7, 11, 14 / 64.f, 4 / 32.f, 7, 20, 14 / 64.f, 13 / 32.f, 1, 20, 8 / 64.f, 13 / 32.f,
                 7, 9, 16 / 64.f, 0, 11, 9, 20 / 64.f, 0, 11, 15, 20 / 64.f, 6 / 32.f, 7, 15, 16 / 64.f, 6 / 32.f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.yDown);
        TextManagerRenderingInfo info;
        manager.GetRenderingInfo(c.yDown, info);
        const auto sections = GetSections(info);
        ASSERT_EQ(1u, sections.size());
        EXPECT_EQ(font.get(), sections[0]->font);
        EXPECT_EQ(8u, sections[0]->vertexCount);
        EXPECT_EQ(12u, sections[0]->indexCount);
        EXPECT_EQ(c.vertices, GetVertices(*sections[0]));
        // Each quad is the two triangles 0,1,2 and 2,3,0, offset by 4 for each earlier quad.
        EXPECT_EQ((Indices{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}), GetIndices(*sections[0]));
    }
}

TEST(TextManagerRenderingInfo, MissingGlyphsLeaveNoQuadAndNoGap)
{
    std::unique_ptr<Font> font = MakeFontWithoutFace();
    AddLetters(*font, "ab", 10);
    TextManager manager(font.get());
    // The literal is split after "\xC3\xA9" because a hex escape would otherwise take the
    // following 'b' as one more hex digit.
    manager.SetText("a?\xC3\xA9" "b");

    TextManagerRenderingInfo info;
    manager.GetRenderingInfo(true, info);
    const auto sections = GetSections(info);
    ASSERT_EQ(1u, sections.size());
    EXPECT_EQ(8u, sections[0]->vertexCount);
    EXPECT_EQ(12u, sections[0]->indexCount);
    using Spans = std::vector<std::pair<float, float>>;
    // '?' and the two-byte character have no glyph, so they neither draw a quad nor advance the
    // pen, and 'b' follows 'a' directly at 10.
    EXPECT_EQ((Spans{{0, 10}, {10, 20}}), GetQuadSpans(*sections[0]));
    EXPECT_EQ((Indices{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}), GetIndices(*sections[0]));
}

TEST(TextManagerRenderingInfo, EverySectionGetsARecordAndEachLineItsOwnTop)
{
    std::unique_ptr<Font> font = MakeFontWithFace(11.0f);
    std::unique_ptr<Font> other = MakeFontWithoutFace();
    ASSERT_EQ(14, font->GetLineHeight());
    AddLetters(*font, "ab", 10);
    AddLetters(*other, "ab", 10);
    TextManager manager(font.get());
    manager.containerWidth = 100;
    manager.containerHeight = 100;
    manager.horizontalAlignment = Alignment::Center;
    manager.verticalAlignment = Alignment::Center;
    manager.SetText("a\nb");
    // An empty section still gets its own record, with zero vertices and indices, as sections[1]
    // checks below.
    manager.lines.root->value->AppendSection("", -1, font.get());
    manager.lines.last->value->AppendSection("a", -1, other.get());
    manager.UpdateTextRect();
    // Two lines of 14 pixels in a 100-pixel container give (100 - 28) / 2 = 36.
    ASSERT_EQ(36, manager.textRect.top);

    TextManagerRenderingInfo info;
    manager.GetRenderingInfo(true, info);
    const auto sections = GetSections(info);
    ASSERT_EQ(4u, sections.size());
    EXPECT_EQ(font.get(), sections[0]->font);
    EXPECT_EQ(font.get(), sections[1]->font);
    EXPECT_EQ(0u, sections[1]->vertexCount);
    EXPECT_EQ(0u, sections[1]->indexCount);
    EXPECT_EQ(other.get(), sections[3]->font);

    // Glyphs are 10 high with bearing 10 and the ascent is 11: each quad
    // starts 1 pixel below its line's top, the second line 14 below the first.
    EXPECT_EQ(37.0f, sections[0]->vertices[3 * 4 + 1]);
    // Index 3 * 4 + 1 is the y of the fourth vertex: 36 + 1 = 37 on the first line and 36 + 14 + 1
    // = 51 on the second.
    EXPECT_EQ(51.0f, sections[2]->vertices[3 * 4 + 1]);
    // The pen runs on from one section to the next; each line is centred alone.
    EXPECT_EQ(45.0f, sections[0]->vertices[0]);
    // The first line is 10 wide, so (100 - 10) / 2 = 45. The second is 20 wide, so it starts at
    // 40, and the other font's 'a' starts at 50, after 'b'.
    EXPECT_EQ(40.0f, sections[2]->vertices[0]);
    EXPECT_EQ(50.0f, sections[3]->vertices[0]);

    // Filling again replaces the old quads.
    manager.SetText("b");
    // The same info is filled again and ends up with only the new text's single section.
    manager.GetRenderingInfo(true, info);
    EXPECT_EQ(1u, GetSections(info).size());
    // Clear empties the section list.
    info.Clear();
    EXPECT_EQ(nullptr, info.sections.root);
}

TEST(TextManagerRenderingInfo, KerningPairsGlyphsOfOneSectionOnly)
{
    std::unique_ptr<Font> font = MakeFontWithFace(11.0f);
    Glyph* capitalT = AddGlyph(*font, 'T', 7, 0, 8, 7, 8);
    Glyph* o = AddGlyph(*font, 'o', 6, 0, 6, 6, 6);
    // AddGlyph gives these glyphs the face's own glyph indices, which is what lets the face report
    // a kerning value for the pair.
    const std::int32_t kerning = font->GetKerning(capitalT, o);
    // Without a negative kerning the expected spans would not tell kerning apart from plain
    // advances.
    ASSERT_LT(kerning, 0) << "the face kerns T and o";

    TextManager manager(font.get());
    manager.SetText("To");
    manager.lines.root->value->AppendSection("o", -1, font.get());
    TextManagerRenderingInfo info;
    manager.GetRenderingInfo(true, info);
    const auto sections = GetSections(info);
    ASSERT_EQ(2u, sections.size());
    using Spans = std::vector<std::pair<float, float>>;
    const float kerned = static_cast<float>(7 + kerning);
    // Inside the first section, 'o' is pulled left by the kerning, so it starts at 7 + kerning.
    EXPECT_EQ((Spans{{0, 7}, {kerned, kerned + 6}}), GetQuadSpans(*sections[0]));
    // The second section's 'o' starts where the pen stopped, at kerned + 6, with no pair value
    // taken across the section boundary.
    EXPECT_EQ((Spans{{kerned + 6, kerned + 12}}), GetQuadSpans(*sections[1]));
}

TEST(TextManagerRenderingInfo, FontWithoutAnAtlasDrawsNothingButTakesItsRoom)
{
    std::unique_ptr<Font> blank = MakeFontWithoutFace();
    blank->atlas.ResetMipmaps(0);
    AddGlyph(*blank, ' ', 4);
    std::unique_ptr<Font> font = MakeFontWithoutFace();
    AddLetters(*font, "a", 10);

    TextManager manager(blank.get());
    manager.SetText("  ");
    manager.lines.root->value->AppendSection("a", -1, font.get());
    TextManagerRenderingInfo info;
    manager.GetRenderingInfo(true, info);
    const auto sections = GetSections(info);
    ASSERT_EQ(2u, sections.size());
    // The blank font's section keeps its record but has no vertices or indices.
    EXPECT_EQ(0u, sections[0]->vertexCount);
    EXPECT_EQ(0u, sections[0]->indexCount);
    using Spans = std::vector<std::pair<float, float>>;
    // The two spaces advance 4 each, so the other font's 'a' spans 8 to 18 even though nothing was
    // drawn before it.
    EXPECT_EQ((Spans{{8, 18}}), GetQuadSpans(*sections[1]));
}
