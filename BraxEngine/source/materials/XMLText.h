#pragma once

#include <rapidxml/rapidxml.hpp>

namespace BraxEngine
{
    // The whole file as one NUL-terminated malloc'd text for the XML parser to
    // parse in place, or null when it cannot be opened or held. The caller frees it.
    // owner names the reader in the out-of-memory message ("Material", ...).
    char* ReadXMLText(const char* fileName, const char* owner, const char* what);

    // Parses text in place into document; the parser's errors are posted as
    // "<owner>: <message>" and never leave the engine.
    bool ParseXMLText(rapidxml::xml_document<char>& document, char* text, const char* owner);
}
