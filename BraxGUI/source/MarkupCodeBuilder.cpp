/*
 * Turns the loader's descriptor chain into two texts: a style sheet with one rule per element id
 * plus an empty rule per class the element names, and a Lua chunk that creates each element,
 * attaches it to its parent and classes, sets its text and refreshes its style. Descriptors are
 * walked once in chain order. Elements without an id get a generated one from a counter that the
 * caller keeps across calls, and elements without an explicit parent id get their enclosing
 * element or the root. The chunk reuses one local, newelement, for every element.
 */
#include <BraxGUI/MarkupCodeBuilder.h>

#include <BraxGUI/LuaStringLiteral.h>

#include <BraxCore/Assert.h>
#include <BraxCore/Format.h>
#include <BraxCore/Strings.h>
#include <BraxCore/Tokenizer.h>

#include <cstring>

namespace BraxGUI
{
    namespace
    {
        // Descriptors outside any element hang under the element with this id; the element that
        // has this id gets no parent itself.
        const char* const rootId = "_Root";

        void AssignGeneratedId(ElementDescriptor& descriptor, std::int32_t& counter)
        {
            char id[64];
            BraxCore::Strings::Format(id, sizeof(id), "__E%d", counter);
            // Wraps instead of overflowing; ids repeat only after 2^32 elements.
            counter = static_cast<std::int32_t>(static_cast<std::uint32_t>(counter) + 1u);
            // A heap copy, freed later by the loader's Clear because ownsId is set.
            char* copy = BraxCore::Strings::Create(id);
            BRAXCORE_ASSERT(copy != nullptr);
            descriptor.id = copy;
            descriptor.ownsId = true;
        }

        void AppendToken(std::string& out, const BraxCore::Strings::Tokenizer& word)
        {
            out.append(word.start, static_cast<std::size_t>(word.end - word.start));
        }

        void AppendStyleRules(std::string& style, const ElementDescriptor& descriptor)
        {
            style += '#';
            style += descriptor.id;
            style += '{';
            if (descriptor.style != nullptr)
                style += descriptor.style;
            style += "}\n";
            // An empty rule for each class, so the class exists in the style server before the Lua
            // attaches it.
            for (BraxCore::Strings::Tokenizer word(descriptor.styleclass); word.start != nullptr; word.Next())
            {
                AppendToken(style, word);
                style += "{}\n";
            }
        }

        void AppendLua(std::string& lua, const ElementDescriptor& descriptor, bool generated)
        {
            lua += "newelement = Server.Element:Create(";
            AppendLuaStringLiteral(lua, descriptor.id);
            lua += ");\n";
            lua += "newelement:LockStyleRefreshing();\n";
            // Only named elements become Lua globals; generated ids stay reachable through
            // Server._Elems.
            if (!generated)
            {
                lua += "_G[";
                AppendLuaStringLiteral(lua, descriptor.id);
                lua += "] = newelement;\n";
            }
            if (descriptor.parentid != nullptr)
            {
                lua += "Server._Elems[";
                AppendLuaStringLiteral(lua, descriptor.parentid);
                lua += "]:AttachChild(newelement);\n";
            }
            // Classes go on in order: '*' first, then the styleclass words, then the element's own
            // '#id' class last.
            lua += "newelement:AttachStyleClass('*');\n";
            for (BraxCore::Strings::Tokenizer word(descriptor.styleclass); word.start != nullptr; word.Next())
            {
                lua += "newelement:AttachStyleClass(";
                AppendLuaStringLiteral(lua, word.start, static_cast<std::size_t>(word.end - word.start));
                lua += ");\n";
            }
            std::string ownClass = std::string("#") + descriptor.id;
            lua += "newelement:AttachStyleClass(";
            AppendLuaStringLiteral(lua, ownClass.data(), ownClass.size());
            lua += ");\n";
            if (descriptor.text != nullptr && descriptor.text[0] != '\0')
            {
                // Each token is joined to the next by one space, so runs of separators collapse
                // and leading or trailing ones vanish.
                std::string words;
                for (BraxCore::Strings::Tokenizer word(descriptor.text); word.start != nullptr; word.Next())
                {
                    if (!words.empty())
                        words += ' ';
                    AppendToken(words, word);
                }
                lua += "newelement:SetText(";
                AppendLuaStringLiteral(lua, words.data(), words.size());
                lua += ");\n";
            }
            // Style refreshing stays locked while classes and text are set, and then one refresh
            // applies them together.
            lua += "newelement:UnlockStyleRefreshing();\n";
            lua += "newelement:RefreshStyle();\n";
        }
    }

    void BuildMarkupCode(ElementDescriptor* firstDescriptor, std::int32_t& generatedIdCounter, MarkupCode& code)
    {
        for (ElementDescriptor* descriptor = firstDescriptor; descriptor != nullptr; descriptor = descriptor->next)
        {
            // The local is declared once, at the top of the chunk, before the first element.
            if (descriptor == firstDescriptor)
                code.luaText += "local newelement = nil;\n";
            bool generated = descriptor->id == nullptr;
            if (generated)
                AssignGeneratedId(*descriptor, generatedIdCounter);
            // The enclosing descriptor comes earlier in document order, so its
            // id, generated or not, is already there.
            if (descriptor->parentid == nullptr)
            {
                // An explicit parentid attribute is kept; otherwise the parent is the enclosing
                // element's id, else the root, except for the root itself.
                if (descriptor->parent != nullptr)
                    descriptor->parentid = descriptor->parent->id;
                else if (std::strcmp(descriptor->id, rootId) != 0)
                    descriptor->parentid = rootId;
            }
            AppendStyleRules(code.styleText, *descriptor);
            AppendLua(code.luaText, *descriptor, generated);
        }
    }
}
