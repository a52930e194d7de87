/*
 * Writes bytes as a single-quoted Lua string literal that reads back as the same bytes; the
 * generated Lua code uses it for ids, classes and text.
 */
#include <BraxGUI/LuaStringLiteral.h>

#include <cstring>

namespace BraxGUI
{
    void AppendLuaStringLiteral(std::string& out, const char* text, std::size_t size)
    {
        out += '\'';
        for (std::size_t index = 0; index < size; ++index)
        {
            unsigned char byte = static_cast<unsigned char>(text[index]);
            // Quote and backslash are prefixed by a backslash, so a'b is written as 'a\'b'.
            if (byte == '\'' || byte == '\\')
            {
                out += '\\';
                out += static_cast<char>(byte);
            }
            else if (byte < 0x20 || byte == 0x7F)
            {
                // Always three digits: a shorter escape would swallow a digit
                // that follows it in the text.
                out += '\\';
                // Decimal digits: byte 10 gives \010 and byte 127 gives \127.
                out += static_cast<char>('0' + byte / 100);
                out += static_cast<char>('0' + byte / 10 % 10);
                out += static_cast<char>('0' + byte % 10);
            }
            else
            {
                // Bytes from 0x80 up pass through unchanged.
                out += static_cast<char>(byte);
            }
        }
        out += '\'';
    }

    void AppendLuaStringLiteral(std::string& out, const char* text)
    {
        // A null text writes the empty literal ''.
        AppendLuaStringLiteral(out, text != nullptr ? text : "", text != nullptr ? std::strlen(text) : 0);
    }
}
