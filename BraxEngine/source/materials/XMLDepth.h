#pragma once

namespace BraxEngine
{
    // True, after posting "<owner>: <file name> - <why>" (or "<owner>: <why>"
    // when fileName is null), when the text nests its elements deeper than the
    // XML parser's recursion can take; such a text must not be parsed.
    // ParseXMLText refuses one itself; a reader of a file asks first, so
    // that the message names the file.
    bool RefuseDeepXML(const char* text, const char* owner, const char* fileName);
}
