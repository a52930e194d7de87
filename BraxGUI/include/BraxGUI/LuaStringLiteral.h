#pragma once

#include <cstddef>
#include <string>

namespace BraxGUI
{
    // Appends the bytes as one single-quoted Lua string literal that Lua reads
    // back as exactly those bytes, so that no text from a document can end the
    // literal early or smuggle code into a generated chunk.
    void AppendLuaStringLiteral(std::string& out, const char* text, std::size_t size);
    void AppendLuaStringLiteral(std::string& out, const char* text);
}
