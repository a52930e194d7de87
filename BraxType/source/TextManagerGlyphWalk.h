#pragma once

#include <BraxCore/Strings.h>
#include <BraxType/Font.h>
#include <BraxType/TextManagerLineSection.h>

#include <cstdint>

namespace BraxType
{
    // Steps through the characters of one section as the layout sees them:
    // each UTF-8 character looks up its glyph, kerning pairs only glyphs of
    // this section, and a character without a glyph takes no room and leaves
    // the previous glyph in place for the next pair.
    class TextManagerGlyphWalk
    {
    public:
        const Glyph* glyph;     // glyph of the current character, or null
        std::int32_t kerning;   // before the current glyph
        std::int32_t step;      // kerning + advance; 0 without a glyph

        explicit TextManagerGlyphWalk(const TextManagerLineSection* section)
            : glyph(nullptr), kerning(0), step(0), font(section->font), cursor(section->text), remaining(-1), previous(nullptr)
        {
        }

        // Moves to the next character; false at the end of the text.
        bool Next()
        {
            const std::int32_t character = BraxCore::Strings::NextChar(this->cursor, this->remaining);
            if (character == 0)
                return false;
            this->glyph = this->font != nullptr ? this->font->GetGlyph(static_cast<std::uint32_t>(character)) : nullptr;
            this->kerning = 0;
            this->step = 0;
            if (this->glyph != nullptr)
            {
                if (this->previous != nullptr)
                    this->kerning = this->font->GetKerning(this->previous, this->glyph);
                this->step = this->kerning + this->glyph->advance;
                this->previous = this->glyph;
            }
            return true;
        }

    private:
        const Font* font;
        const char* cursor;
        std::int32_t remaining;
        const Glyph* previous;
    };
}
