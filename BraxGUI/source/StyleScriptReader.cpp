/*
 * Reads a style script token by token into the style server. Each top-level line is either a
 * variable, "var name: value", stored with SetVariable, or a rule, "name includes a b :event {
 * attribute: value; ... }". A rule's class is found or created, and its declarations are passed
 * one by one to SetStyleAttribute after variable substitution. A declaration missing its ':' is
 * reported and skipped, while an unexpected end of script makes Read return false at once, keeping
 * whatever was read before.
 */
#include "StyleScriptReader.h"

#include <BraxGUI/StyleClass.h>
#include <BraxGUI/StyleServer.h>

#include <BraxCore/IO.h>
#include <BraxCore/Path.h>

#include <cstring>

namespace BraxGUI
{
    namespace
    {
        // Joins words with one space, so "1px" then "solid" give "1px solid"; the first word gets
        // no leading space.
        void AppendWord(BraxCore::String& value, const char* word, std::int32_t length)
        {
            if (value.lengthInTs > 0)
                value.Append(" ", 1);
            value.Append(word, length);
        }
    }

    StyleScriptReader::StyleScriptReader(StyleServer& server, const char* baseDirectory, const char* text)
        : server(server), baseDirectory(baseDirectory), tokens(text)
    {
    }

    bool StyleScriptReader::Fail(const char* message)
    {
        // Returning false lets callers report and stop in one statement.
        this->server.ReportError(message);
        return false;
    }

    bool StyleScriptReader::Read()
    {
        for (;;)
        {
            this->tokens.Next();
            if (!this->tokens.HasToken())
                return true;
            if (this->tokens.Is("\n"))
                continue;
            // Each part leaves the tokenizer on its last token, such as a newline, ';' or '}',
            // which the Next at the top of the loop moves past.
            bool read = this->tokens.Is("var") ? ReadVariable() : ReadRule();
            if (!read)
                return false;
        }
    }

    void StyleScriptReader::SkipToTerminator()
    {
        // Stops on the terminator without consuming it.
        while (this->tokens.HasToken() && !this->tokens.Is("\n") && !this->tokens.Is(";"))
            this->tokens.Next();
    }

    bool StyleScriptReader::ReadVariable()
    {
        this->tokens.Next();
        if (!this->tokens.HasToken())
            return Fail("StyleServer::Load() - Unexpected end of script while reading variable. Expecting variable name after 'var' keyword.");
        const char* name = this->tokens.start;
        std::int32_t nameLength = this->tokens.GetLength();

        this->tokens.Next();
        if (!this->tokens.HasToken())
            return Fail("StyleServer::Load() - Unexpected end of script while reading variable. Expecting ':'.");
        if (!this->tokens.Is(":"))
        {
            this->server.ReportError("StyleServer::Load() - Unexpected token while reading variable. Expecting ':'. Ignoring this declaration.");
            SkipToTerminator();
            // A bad declaration still returns true, so the rest of the script is read.
            return true;
        }

        this->tokens.Next();
        if (!this->tokens.HasToken())
            return Fail("StyleServer::Load() - Unexpected end of script while reading variable. Expecting a value.");
        // The value is the text as written, comments and spacing included.
        const char* valueStart = this->tokens.start;
        const char* valueEnd = valueStart;
        while (this->tokens.HasToken() && !this->tokens.Is("\n") && !this->tokens.Is(";"))
        {
            valueEnd = this->tokens.end;
            this->tokens.Next();
        }
        // For "var accent: #ff8000;" SetVariable gets accent and #ff8000; the ';' is left for Read
        // to step over.
        this->server.SetVariable(name, nameLength, valueStart, static_cast<std::int32_t>(valueEnd - valueStart));
        return true;
    }

    bool StyleScriptReader::ReadRule()
    {
        // The first token of the line names the class.
        const char* className = this->tokens.start;
        std::int32_t classNameLength = this->tokens.GetLength();

        this->tokens.Next();
        if (!this->tokens.HasToken())
            return Fail("StyleServer::Load() - Unexpected end of script.");

        BraxCore::String includes;
        if (this->tokens.Is("includes"))
        {
            this->tokens.Next();
            if (!this->tokens.HasToken())
                return Fail("Unexpected end of script while reading includes. Expecting class names.");
            // Include names may run over several lines and end at '{' or at the ':' of an event,
            // so "button includes base wide :hover {" gives "base wide".
            for (;;)
            {
                if (!this->tokens.HasToken())
                    return Fail("Unexpected end of script while reading includes. Expecting '{' or ':'.");
                if (this->tokens.Is("\n"))
                {
                    this->tokens.Next();
                    continue;
                }
                if (this->tokens.Is("{") || this->tokens.Is(":"))
                    break;
                AppendWord(includes, this->tokens.start, this->tokens.GetLength());
                this->tokens.Next();
            }
        }

        const char* eventName = nullptr;
        std::int32_t eventNameLength = 0;
        // The includes clause must come before the event, since only one ':' check follows it.
        this->tokens.SkipNewlines();
        if (this->tokens.Is(":"))
        {
            this->tokens.Next();
            if (!this->tokens.HasToken())
                return Fail("StyleServer::Load() - Unexpected end of script while reading event class. Expecting event class name (e.g. 'hover').");
            eventName = this->tokens.start;
            eventNameLength = this->tokens.GetLength();
            this->tokens.Next();
            if (!this->tokens.HasToken())
                return Fail("StyleServer::Load() - Unexpected end of script while reading event class. Expecting opening curly bracker '{' or 'includes'.");
        }

        this->tokens.SkipNewlines();
        if (!this->tokens.Is("{"))
            return Fail("StyleServer::Load() - Unexpected end of script. Expecting opening curly bracker '{'.");

        StyleClass* target = this->server.FindStyleClass(className, classNameLength);
        if (target == nullptr)
        {
            target = new StyleClass(&this->server, className, classNameLength);
            this->server.RegisterStyleClass(target);
        }
        if (eventName != nullptr)
        {
            // An event name that GetEventClassIndex does not know leaves target as the base class,
            // so the declarations go there.
            std::int32_t eventIndex = GetEventClassIndex(eventName, eventNameLength);
            if (eventIndex >= 0)
            {
                StyleEventClassEntry& entry = target->eventClasses[eventIndex];
                // The event class is made once and reused by later rules for the same class and
                // event.
                target = entry.present ? entry.eventClass : this->server.CreateEventClass(eventIndex, *target);
            }
        }
        // Includes go to the event class when there is one, otherwise to the base class; repeated
        // rules append to the list.
        if (includes.lengthInTs > 0)
            target->AppendIncludes(includes.c_str());

        // Moves past '{' so declarations start at the next token.
        this->tokens.Next();
        if (!this->tokens.HasToken())
            return Fail("StyleServer::Load() - Unexpected end of script. Style class is not closed.");
        return ReadDeclarations(*target);
    }

    bool StyleScriptReader::ReadDeclarations(StyleClass& target)
    {
        for (;;)
        {
            if (!this->tokens.HasToken())
                return Fail("StyleServer::Load() - Unexpected end of script. Closing curly bracket was not found.");
            // The '}' is left current for Read to step past.
            if (this->tokens.Is("}"))
                return true;
            if (this->tokens.Is("\n"))
            {
                this->tokens.Next();
                continue;
            }

            const char* name = this->tokens.start;
            std::int32_t nameLength = this->tokens.GetLength();
            this->tokens.Next();
            if (!this->tokens.HasToken())
                return false;
            if (!this->tokens.Is(":"))
            {
                this->server.ReportError("StyleServer::Load() - Unexpected token while reading class attribute. Expecting ':'. Ignoring this declaration.");
                // The rest of the bad declaration is skipped up to its newline or ';', which is
                // consumed; a '}' on the way closes the rule.
                for (;;)
                {
                    if (!this->tokens.HasToken())
                        break;
                    if (this->tokens.Is("\n") || this->tokens.Is(";"))
                    {
                        this->tokens.Next();
                        break;
                    }
                    if (this->tokens.Is("}"))
                        return true;
                    this->tokens.Next();
                }
                continue;
            }

            this->tokens.Next();
            if (!this->tokens.HasToken())
                return Fail("StyleServer::Load() - Unexpected end of script while reading class attribute. Expecting value.");
            BraxCore::String value;
            bool atClosingBrace = false;
            if (!ReadValue(value, atClosingBrace))
                return false;
            ApplyValue(target, name, nameLength, value);
            // A value ended by '}' also ends the rule, as in "{ width: 4px }"; otherwise the
            // newline or ';' is stepped over.
            if (atClosingBrace)
                return true;
            this->tokens.Next();
        }
    }

    bool StyleScriptReader::ReadValue(BraxCore::String& value, bool& atClosingBrace)
    {
        atClosingBrace = false;
        for (;;)
        {
            if (!this->tokens.HasToken() || this->tokens.Is("\n") || this->tokens.Is(";"))
                return true;
            if (this->tokens.Is("}"))
            {
                atClosingBrace = true;
                return true;
            }
            // Any token beginning with url is read as url(path) and replaced by an absolute path.
            if (this->tokens.GetLength() >= 3 && std::memcmp(this->tokens.start, "url", 3) == 0)
            {
                if (!ReadURL(value))
                    return false;
                continue;
            }
            AppendWord(value, this->tokens.start, this->tokens.GetLength());
            this->tokens.Next();
        }
    }

    bool StyleScriptReader::ReadURL(BraxCore::String& value)
    {
        this->tokens.Next();
        if (!this->tokens.HasToken())
            return Fail("StyleServer::Load() - Unexpected end of script while reading URL. Expecting '('.");
        if (!this->tokens.Is("("))
            return Fail("StyleServer::Load() - Unexpected token while reading URL. Expecting '('.");
        this->tokens.Next();
        // The tokens are joined as they are: spaces and comments inside the
        // parentheses are lost.
        BraxCore::String joined;
        while (this->tokens.HasToken() && !this->tokens.Is(")"))
        {
            joined.Append(this->tokens.start, this->tokens.GetLength());
            this->tokens.Next();
        }
        // The path is made absolute against the script's base directory, or the current directory
        // when none was given, and added to the value as one word.
        const char* base = this->baseDirectory != nullptr ? this->baseDirectory : BraxCore::IO::GetCurrentDirectory();
        BraxCore::Path path;
        path.Set(joined.c_str());
        path.MakeAbsolute(base);
        const char* pathText = path.c_str();
        AppendWord(value, pathText, -1);
        // Steps past ')' so ReadValue continues with the token after it.
        this->tokens.Next();
        return true;
    }

    // "color: accent" with accent defined as #ff8000 sets color to #ff8000, while "color: accent
    // red" is passed on as written.
    void StyleScriptReader::ApplyValue(StyleClass& target, const char* name, std::int32_t nameLength,
                                       const BraxCore::String& value)
    {
        // Only a whole value that names a variable is substituted.
        const char* substituted = this->server.GetVariable(value.c_str(), static_cast<std::int32_t>(value.lengthInTs));
        // A refused value or an unknown attribute is dropped without a message.
        this->server.SetStyleAttribute(target, name, nameLength, substituted != nullptr ? substituted : value.c_str());
    }
}
