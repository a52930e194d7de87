#pragma once

#include <BraxType/Font.h>
#include <BraxType/FontInfo.h>
#include <BraxType/Glyph.h>
#include <BraxType/TextManager.h>
#include <BraxType/TextManagerRenderingInfo.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Fonts whose glyphs the tests make by hand, so nothing is rendered. A font
// without a face has no kerning and lines 0 pixels high; a font with the
// DejaVu Sans face at a pixel size has that face's line metrics and kerning.
namespace TextManagerTestFonts
{
    using BraxType::Font;
    using BraxType::Glyph;

    inline const char* DejaVuSansPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    inline std::unique_ptr<Font> MakeFontWithoutFace()
    {
        std::unique_ptr<Font> font(new Font());
        font->atlas.SetData(64, 32, BraxImage::ImageFormat_RGBA8, nullptr);
        return font;
    }

    // The face sized in pixels, with an empty character set: no glyph is
    // rendered and the atlas has no level until the test gives it one.
    inline std::unique_ptr<Font> MakeFontWithFace(float pixels)
    {
        BraxType::FontInfo request;
        request.path = DejaVuSansPath;
        request.characters = "";
        request.sizeInPoints = 0.0f;
        request.sizeInPixels = pixels;
        std::unique_ptr<Font> font(new Font(request));
        EXPECT_NE(nullptr, font->face) << DejaVuSansPath;
        font->atlas.SetData(64, 32, BraxImage::ImageFormat_RGBA8, nullptr);
        return font;
    }

    // A glyph whose cell has its own size, at (atlasLeft, atlasTop); with a
    // face its glyph index is the face's own, so that kerning pairs work.
    inline Glyph* AddGlyph(Font& font, std::uint32_t key, std::int32_t advance, std::int32_t bearingX = 0,
        std::int32_t bearingY = 0, std::int32_t width = 0, std::int32_t height = 0,
        std::int32_t atlasLeft = 0, std::int32_t atlasTop = 0)
    {
        const std::uint32_t glyphIndex = font.face != nullptr ? FT_Get_Char_Index(font.face, key) : 0;
        Glyph* glyph = new Glyph{atlasLeft, atlasLeft + width, atlasTop + height, atlasTop,
            width, height, advance, bearingX, bearingY, glyphIndex};
        font.glyphs.Add(key, glyph);
        return glyph;
    }

    // Every letter of the text as a box of the given advance that fills it.
    inline void AddLetters(Font& font, const char* letters, std::int32_t advance)
    {
        for (const char* letter = letters; *letter != '\0'; ++letter)
            AddGlyph(font, static_cast<unsigned char>(*letter), advance, 0, advance, advance, advance);
    }

    inline std::vector<std::string> GetLineTexts(const BraxType::TextManager& manager)
    {
        std::vector<std::string> texts;
        for (auto* line = manager.lines.root; line != nullptr; line = line->next)
        {
            std::string text;
            for (auto* section = line->value->sections.root; section != nullptr; section = section->next)
                text += section->value->text;
            texts.push_back(text);
        }
        return texts;
    }

    inline std::vector<BraxType::TextManagerRenderingInfo::Section*> GetSections(const BraxType::TextManagerRenderingInfo& info)
    {
        std::vector<BraxType::TextManagerRenderingInfo::Section*> sections;
        for (auto* item = info.sections.root; item != nullptr; item = item->next)
            sections.push_back(item->value);
        return sections;
    }

    // x of the left and right edges of every drawn quad of a section, in order.
    inline std::vector<std::pair<float, float>> GetQuadSpans(const BraxType::TextManagerRenderingInfo::Section& section)
    {
        std::vector<std::pair<float, float>> spans;
        for (std::uint32_t vertex = 0; vertex < section.vertexCount; vertex += 4)
            spans.emplace_back(section.vertices[vertex * 4], section.vertices[(vertex + 1) * 4]);
        return spans;
    }
}
