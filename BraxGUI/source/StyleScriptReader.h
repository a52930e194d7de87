#pragma once

#include <BraxGUI/StyleTokenizer.h>

#include <BraxCore/String.h>

namespace BraxGUI
{
    class StyleClass;
    class StyleServer;

    // Reads one style script into a style server: variable declarations and
    // class rules, with the server's messages for broken scripts.
    class StyleScriptReader
    {
    public:
        StyleScriptReader(StyleServer& server, const char* baseDirectory, const char* text);

        // False after a fatal error (reported, except a script that ends right
        // after an attribute name).
        bool Read();

    private:
        bool ReadVariable();
        bool ReadRule();
        // Declarations up to the rule's '}'.
        bool ReadDeclarations(StyleClass& target);
        // The value up to a newline, ';', '}' or the end; atClosingBrace tells
        // that '}' ended it.
        bool ReadValue(BraxCore::String& value, bool& atClosingBrace);
        bool ReadURL(BraxCore::String& value);
        void ApplyValue(StyleClass& target, const char* name, std::int32_t nameLength, const BraxCore::String& value);
        void SkipToTerminator();
        bool Fail(const char* message);

        StyleServer& server;
        const char* baseDirectory;
        StyleTokenizer tokens;
    };
}
