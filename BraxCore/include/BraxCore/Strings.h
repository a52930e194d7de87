#pragma once

#include <cstdint>

// UTF-8 text functions. A text is a pointer to its first byte and a size in
// bytes; a size of -1 (any negative size) means the text runs up to its NUL.
// A null text reads as an empty text. Code point 0 means the end of a text:
// the NUL, the end of a sized text, or a sequence that cannot be decoded.

namespace BraxCore
{
    namespace Strings
    {
        // Decodes the code point at the cursor, moves the cursor past it and
        // lowers remaining by its byte length (a negative remaining stays
        // negative). Returns 0, moving nothing, at the end of the text.
        // Continuation bytes are not validated. A lead byte that cannot start
        // a sequence (0xF8 to 0xFF), or a sequence longer than what is left of
        // the text, returns 0 with the cursor just past the lead byte.
        std::int32_t NextChar(const char*& cursor, std::int32_t& remaining);

        // A new NUL-terminated copy from malloc holding size bytes (or up to the
        // NUL for -1); a null text gives a new empty text. The caller frees it.
        // Null only when the allocation fails.
        char* Create(const char* text, std::int32_t size = -1);

        // -1, 0 or 1 by code point; the end of a text compares as code point 0,
        // so a text sorts before every longer text that it begins.
        std::int32_t Compare(const char* a, std::int32_t sizeA, const char* b, std::int32_t sizeB);

        // Same code points, with only the ASCII letters a to z folded to upper case.
        bool EqualsIgnoreCase(const char* a, std::int32_t sizeA, const char* b, std::int32_t sizeB);

        // First occurrence of the code point in a NUL-terminated text, or null.
        const char* FindFirst(const char* text, std::int32_t codePoint);

        // First character that belongs (FindFirstOf) or does not belong
        // (FindFirstNotOf) to the code points of the NUL-terminated delimiter
        // text, or to white space when delimiters is null; null when none.
        const char* FindFirstOf(const char* text, std::int32_t size, const char* delimiters);
        const char* FindFirstNotOf(const char* text, std::int32_t size, const char* delimiters);

        // Number of code points of a NUL-terminated text before its end.
        std::int32_t GetCharacterCount(const char* text);

        // The first character that is not white space; when there is none, the
        // position where decoding ended.
        const char* SkipWhitespace(const char* text, std::int32_t size);

        // Just past the last character that is not white space, or the text
        // itself when there is none. With SkipWhitespace: the trimmed range.
        const char* FindTrailingWhitespace(const char* text, std::int32_t size);
    }
}
