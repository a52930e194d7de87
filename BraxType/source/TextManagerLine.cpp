/*
 * A line owns its sections and deletes them with itself. Its width sums the glyph-walk steps of
 * each section, with kerning starting fresh at every section boundary. Its height and ascent are
 * the largest of its sections' fonts, and 0 when no section has a font.
 */
#include <BraxType/TextManagerLine.h>

#include <BraxType/Font.h>

#include "TextManagerGlyphWalk.h"

namespace BraxType
{
    TextManagerLine::~TextManagerLine()
    {
        for (auto* item = this->sections.root; item != nullptr; item = item->next)
            delete item->value;
        this->sections.Clear();
    }

    TextManagerLineSection* TextManagerLine::AppendSection(const char* text, std::int32_t size, Font* font)
    {
        TextManagerLineSection* section = new TextManagerLineSection(font);
        // If copying the text fails, the section keeps the text it was constructed with and is
        // still appended.
        section->SetText(text, size);
        this->sections.Append(section);
        return section;
    }

    std::int32_t TextManagerLine::GetWidth() const
    {
        std::int32_t width = 0;
        for (auto* item = this->sections.root; item != nullptr; item = item->next)
        {
            TextManagerGlyphWalk walk(item->value);
            while (walk.Next())
                width += walk.step;
        }
        return width;
    }

    std::int32_t TextManagerLine::GetHeight() const
    {
        std::int32_t height = 0;
        for (auto* item = this->sections.root; item != nullptr; item = item->next)
        {
            const Font* font = item->value->font;
            if (font != nullptr && font->GetLineHeight() > height)
                height = font->GetLineHeight();
        }
        return height;
    }

    std::int32_t TextManagerLine::GetAscent() const
    {
        std::int32_t ascent = 0;
        for (auto* item = this->sections.root; item != nullptr; item = item->next)
        {
            const Font* font = item->value->font;
            if (font != nullptr && font->GetAscent() > ascent)
                ascent = font->GetAscent();
        }
        return ascent;
    }
}
