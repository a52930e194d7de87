/*
 * Builds the drawing data for the text: one entry per section in line order, each holding quads of
 * four (x, y, u, v) vertices and six indices per drawn glyph. Lines are stacked from textRect.top
 * and placed horizontally by GetLineRect, and glyphs sit on a baseline at the line's top plus its
 * ascent. The pen runs on across the sections of a line, and sections that cannot draw still
 * advance it, so later sections stay in place. Texture coordinates are atlas pixels divided by the
 * size of the atlas's first level.
 */
#include <BraxType/TextManager.h>

#include <BraxCore/ErrorHandler.h>
#include <BraxCore/Strings.h>
#include <BraxType/Font.h>
#include <BraxType/TextManagerRenderingInfo.h>

#include "TextManagerGlyphWalk.h"
#include "TextManagerPositions.h"

#include <new>

namespace BraxType
{
    namespace
    {
        // Room for every character of the section; characters without a glyph
        // leave theirs unused at the end. False when memory runs out.
        bool AllocateQuads(TextManagerRenderingInfo::Section& quads, std::uint32_t characters)
        {
            // Example: 3 characters take 48 floats and 18 indices. If either array fails, both are
            // released, since delete[] of null does nothing.
            const std::size_t count = characters;
            quads.vertices = new (std::nothrow) float[count * 16];
            quads.indices = new (std::nothrow) std::uint32_t[count * 6];
            if (quads.vertices != nullptr && quads.indices != nullptr)
                return true;
            delete[] quads.vertices;
            delete[] quads.indices;
            quads.vertices = nullptr;
            quads.indices = nullptr;
            return false;
        }

        // A font whose atlas has no level (a face that failed, or only blank
        // glyphs) has no texture to sample: its glyphs take their room but
        // draw nothing.
        bool HasAtlas(const Font* font)
        {
            return font != nullptr && font->atlas.mipmaps.count > 0
                && font->atlas.GetMipmap(0).width > 0 && font->atlas.GetMipmap(0).height > 0;
        }

        void WriteVertex(float*& vertex, std::int32_t x, std::int32_t y, float u, float v)
        {
            vertex[0] = static_cast<float>(x);
            vertex[1] = static_cast<float>(y);
            vertex[2] = u;
            vertex[3] = v;
            vertex += 4;
        }
    }

    void TextManager::GetRenderingInfo(bool yDown, TextManagerRenderingInfo& info) const
    {
        info.Clear();
        std::int32_t lineTop = this->textRect.top;
        for (auto* line = this->lines.root; line != nullptr; line = line->next)
        {
            const TextManagerRect lineRect = GetLineRect(line->value);
            const std::int32_t baseline = Positions::Add(lineTop, line->value->GetAscent());
            std::int32_t penX = lineRect.left;
            for (auto* item = line->value->sections.root; item != nullptr; item = item->next)
            {
                const TextManagerLineSection* section = item->value;
                const std::uint32_t characters = static_cast<std::uint32_t>(BraxCore::Strings::GetCharacterCount(section->text));
                // The entry is appended before its arrays are allocated, so the section appears in
                // info even when allocation fails.
                TextManagerRenderingInfo::Section* quads = new TextManagerRenderingInfo::Section{section->font, 0, nullptr, 0, nullptr};
                info.sections.Append(quads);
                const bool allocated = AllocateQuads(*quads, characters);
                if (!allocated)
                    BraxCore::PostError("%s", "BraxType::TextManager::GetRenderingInfo() - Out of memory.");

                // Sections that draw nothing still move the pen for the ones after them.
                const bool drawn = allocated && HasAtlas(section->font);
                // With nothing drawn the divisors are 1, and they are never used.
                const float atlasWidth = drawn ? static_cast<float>(section->font->atlas.GetMipmap(0).width) : 1.0f;
                const float atlasHeight = drawn ? static_cast<float>(section->font->atlas.GetMipmap(0).height) : 1.0f;
                float* vertex = quads->vertices;
                std::uint32_t* index = quads->indices;
                TextManagerGlyphWalk walk(section);
                // The character count bounds the loop, so at most the allocated quads are written.
                for (std::uint32_t character = 0; character < characters && walk.Next(); ++character)
                {
                    const Glyph* glyph = walk.glyph;
                    // A character without a glyph moves neither the pen nor the kerning pair.
                    if (glyph == nullptr)
                        continue;
                    // Kerning moves the pen before the glyph and its advance after. Example: pen
                    // 100, kerning -2, bearingX 1, width 8, advance 9 give a quad from 99 to 107
                    // and a next pen of 107.
                    penX = Positions::Add(penX, walk.kerning);
                    if (drawn)
                    {
                        const std::int32_t left = Positions::Add(penX, glyph->bearingX);
                        const std::int32_t right = Positions::Add(left, glyph->width);
                        // The first two corners are the glyph's visual foot: the larger y
                        // when y grows downward, the smaller when it grows upward.
                        const std::int32_t upper = yDown ? Positions::Subtract(baseline, glyph->bearingY) : Positions::Add(baseline, glyph->bearingY);
                        // Example with y growing downward: baseline 50, bearingY 12 and height 15
                        // give upper 38 and lower 53.
                        const std::int32_t lower = yDown ? Positions::Add(upper, glyph->height) : Positions::Subtract(upper, glyph->height);
                        const float uLeft = static_cast<float>(glyph->atlasLeft) / atlasWidth;
                        const float uRight = static_cast<float>(glyph->atlasRight) / atlasWidth;
                        const float vTop = static_cast<float>(glyph->atlasTop) / atlasHeight;
                        const float vBottom = static_cast<float>(glyph->atlasBottom) / atlasHeight;
                        WriteVertex(vertex, left, lower, uLeft, vTop);
                        WriteVertex(vertex, right, lower, uRight, vTop);
                        WriteVertex(vertex, right, upper, uRight, vBottom);
                        WriteVertex(vertex, left, upper, uLeft, vBottom);
                        // Indices are relative to this section's own vertices. The second quad
                        // gets 4, 5, 6, 6, 7, 4: two triangles sharing the diagonal from 4 to 6.
                        const std::uint32_t first = quads->vertexCount;
                        const std::uint32_t order[6] = {0, 1, 2, 2, 3, 0};
                        for (std::uint32_t corner : order)
                            *index++ = first + corner;
                        quads->vertexCount += 4;
                        quads->indexCount += 6;
                    }
                    penX = Positions::Add(penX, glyph->advance);
                }
            }
            // The next line's top is this one's plus its height, bottom − top of GetLineRect.
            lineTop = Positions::Add(lineTop, Positions::Subtract(lineRect.bottom, lineRect.top));
        }
    }
}
