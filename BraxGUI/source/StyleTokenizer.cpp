#include <BraxGUI/StyleTokenizer.h>

#include <cstring>

namespace BraxGUI
{
    namespace
    {
        bool IsSeparator(char c)
        {
            return c == ' ' || c == '\t' || c == '\r';
        }

        bool IsSingle(char c)
        {
            return c == '\n' || c == '(' || c == ')' || c == ':' || c == ';' || c == '{' || c == '}';
        }
    }

    StyleTokenizer::StyleTokenizer(const char* text) : start(text), end(text)
    {
    }

    bool StyleTokenizer::HasToken() const
    {
        return this->start != nullptr;
    }

    void StyleTokenizer::Next()
    {
        // After the end of the text both pointers are null, so further calls return at once and
        // keep HasToken false.
        if (this->start == nullptr || this->end == nullptr)
            return;
        const char* cursor = this->end;
        for (;;)
        {
            while (IsSeparator(*cursor))
                ++cursor;
            if (*cursor == '\0')
                break;
            if (IsSingle(*cursor))
            {
                this->start = cursor;
                this->end = cursor + 1;
                return;
            }
            if (cursor[0] == '/' && cursor[1] == '/')
            {
                // The newline that ends the comment is the next token.
                cursor += 2;
                while (*cursor != '\0' && *cursor != '\n')
                    ++cursor;
                continue;
            }
            if (cursor[0] == '/' && cursor[1] == '*')
            {
                const char* close = std::strstr(cursor + 2, "*/");
                if (close == nullptr)
                    break;
                cursor = close + 2;
                continue;
            }
            this->start = cursor;
            // A word stops at whitespace, a newline or a single-character token, so "width:"
            // yields "width" and then ":"; a slash inside a word does not split it.
            while (*cursor != '\0' && !IsSeparator(*cursor) && *cursor != '\n' && !IsSingle(*cursor))
                ++cursor;
            this->end = cursor;
            return;
        }
        this->start = nullptr;
        this->end = nullptr;
    }

    void StyleTokenizer::SkipNewlines()
    {
        while (HasToken() && Is("\n"))
            Next();
    }

    bool StyleTokenizer::Is(const char* word) const
    {
        if (this->start == nullptr)
            return false;
        std::size_t length = std::strlen(word);
        // The length is compared first, so the token "width" does not match the word "wid".
        return static_cast<std::size_t>(this->end - this->start) == length
               && std::memcmp(this->start, word, length) == 0;
    }

    std::int32_t StyleTokenizer::GetLength() const
    {
        return this->start == nullptr ? 0 : static_cast<std::int32_t>(this->end - this->start);
    }
}
