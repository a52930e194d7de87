#pragma once

namespace BraxEngine
{
    // True, after posting "<owner>: <file name> - <why>" (or "<owner>: <why>"
    // when fileName is null), when the text nests its elements deeper than the
    // XML parser's recursion can take; such a text must not be parsed.
    bool RefuseDeepXML(const char* text, const char* owner, const char* fileName);
}
