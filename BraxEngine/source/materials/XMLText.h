#pragma once

#include <rapidxml/rapidxml.hpp>

namespace BraxEngine
{
    // The whole file as one NUL-terminated malloc'd text for the XML parser to
    // parse in place, or null when it cannot be opened or held. The caller frees it.
    // owner names the reader in the out-of-memory message ("Material", ...).
    char* ReadXMLText(const char* fileName, const char* owner, const char* what);

    // Parses text in place into document; the parser's errors are posted as
    // "<owner>: <message>" and never leave the engine. A text nested too deeply
    // for the parser's recursion is refused before it is parsed.
    bool ParseXMLText(rapidxml::xml_document<char>& document, char* text, const char* owner);
}
