#pragma once

#include <cstddef>
#include <cstdint>

namespace BraxType
{
    class Font;

    // A run of text in one font. The text is UTF-8 from malloc, owned and
    // NUL-terminated; it is null only when memory ran out while the section
    // was made, and every reader takes null as empty.
    class TextManagerLineSection
    {
    public:
        char* text;
        Font* font;    // not owned

        explicit TextManagerLineSection(Font* font);
        TextManagerLineSection(const TextManagerLineSection&) = delete;
        TextManagerLineSection& operator=(const TextManagerLineSection&) = delete;
        ~TextManagerLineSection();

        // Stores a copy of size bytes (-1: up to the NUL); a null text stores
        // an empty one. False, keeping the old text, when memory runs out.
        bool SetText(const char* text, std::int32_t size);

        // Byte edits; false, changing nothing, when the offset lies outside
        // the text or memory runs out.
        bool InsertByte(std::size_t offset, char byte);
        bool RemoveBytes(std::size_t offset, std::size_t count);

        // Bytes before the NUL.
        std::size_t GetSize() const;
        // Bytes taken by the first `characters` UTF-8 characters; the whole
        // decodable text when it has fewer.
        std::size_t GetByteOffset(std::uint32_t characters) const;
    };
}
