#pragma once

#include <cstdint>

namespace BraxGUI
{
    // Splits a NUL-terminated style script into tokens without copying:
    // newline, '(', ')', ':', ';', '{' and '}' stand alone, comments ("//" to
    // the end of the line, "/*" to "*/") and spaces, tabs and carriage returns
    // separate, anything else runs together into words.
    class StyleTokenizer
    {
    public:
        // Before the first Next both positions are the start of the text.
        explicit StyleTokenizer(const char* text);

        void Next();
        bool HasToken() const;
        void SkipNewlines();

        // The current token is exactly the word.
        bool Is(const char* word) const;
        std::int32_t GetLength() const;

        // The current token; both null at the end of the script.
        const char* start;
        const char* end;
    };
}
