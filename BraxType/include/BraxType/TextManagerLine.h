#pragma once

#include <BraxCore/List.h>
#include <BraxType/TextManagerLineSection.h>

#include <cstdint>

namespace BraxType
{
    class Font;

    // One line of text: sections side by side, each in its own font. A line
    // owns its sections.
    class TextManagerLine
    {
    public:
        BraxCore::List<TextManagerLineSection*> sections;

        TextManagerLine() = default;
        TextManagerLine(const TextManagerLine&) = delete;
        TextManagerLine& operator=(const TextManagerLine&) = delete;
        ~TextManagerLine();

        TextManagerLineSection* AppendSection(const char* text, std::int32_t size, Font* font);

        // Pen travel from the line's left edge to its right edge: advances and
        // kerning, which never spans two sections.
        std::int32_t GetWidth() const;
        // The largest line height and ascent among the fonts of the sections.
        std::int32_t GetHeight() const;
        std::int32_t GetAscent() const;
    };
}
