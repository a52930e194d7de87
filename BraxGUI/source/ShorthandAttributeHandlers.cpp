/*
 * Helpers for shorthand style attributes. A single X-macro list,
 * BRAXGUI_SHORTHAND_STYLE_ATTRIBUTES, yields both the names and the handler objects, so names[i]
 * and handlers[i] refer to the same shorthand. ShorthandTokens splits a value into tokens, and the
 * side and border helpers write each token into a number or colour record.
 */
#include <BraxGUI/ShorthandAttributeHandlers.h>

#include <BraxGUI/StyleColour.h>
#include <BraxGUI/StyleNumber.h>

#include <BraxCore/Assert.h>
#include <BraxCore/Strings.h>
#include <BraxCore/Tokenizer.h>

namespace BraxGUI
{
    const char* const ShorthandStyleAttributeNames[ShorthandStyleAttributeCount] = {
#define BRAXGUI_SHORTHAND_NAME_ROW(handler, name, ...) name,
        BRAXGUI_SHORTHAND_STYLE_ATTRIBUTES(BRAXGUI_SHORTHAND_NAME_ROW)
#undef BRAXGUI_SHORTHAND_NAME_ROW
    };

    namespace AttributeHandlers
    {
        ShorthandTokens::ShorthandTokens(const char* value, std::int32_t size, int capacity) : count(0)
        {
            // Capacity may not exceed 4. Tokens past capacity are left unread, and a null value
            // yields a count of 0.
            BRAXCORE_ASSERT(capacity <= 4);
            if (value == nullptr)
                return;
            for (BraxCore::Strings::Tokenizer token(value, size); token.start != nullptr && this->count < capacity;
                 token.Next())
            {
                this->starts[this->count] = token.start;
                this->lengths[this->count] = static_cast<std::int32_t>(token.end - token.start);
                ++this->count;
            }
        }

        void AppendPart(BraxCore::String& text, const BraxCore::String& part, bool& first)
        {
            // Parts are joined with single spaces: the first call clears first, and each later
            // call prefixes a space.
            if (!first)
                text.Append(" ");
            text.Append(part.c_str());
            first = false;
        }

        void NumberSide::Store(StyleAttribute_Number& record, const char* token, std::int32_t length)
        {
            ParseStyleNumber(token, length, record);
        }

        void ColourSide::Store(StyleAttribute_Colour& record, const char* token, std::int32_t length)
        {
            ParseStyleColourOrNone(token, length, record);
        }

        bool IsExactlyNone(const char* value, std::int32_t size)
        {
            // A null value never counts as none.
            return value != nullptr && BraxCore::Strings::Compare(value, size, "none", -1) == 0;
        }

        void ClearBorderSide(StyleAttribute_Number& width, StyleAttribute_Colour& colour)
        {
            // The side is cleared to an explicit zero: width 0 pixels without inherit, and all
            // colour channels 0, with both records marked set.
            width.value = 0.0f;
            width.format = Pixels;
            width.unitGiven = false;
            width.inherit = false;
            width.isSet = true;
            colour.r = colour.g = colour.b = colour.a = 0.0f;
            colour.isSet = true;
        }

        void StoreBorderToken(StyleAttribute_Number& width, StyleAttribute_Colour& colour, const char* token,
                              std::int32_t length)
        {
            Colour parsed;
            // Each token is tried as a colour first, and only a token that ParseColour rejects is
            // read as the width, so width and colour may appear in either order.
            if (ParseColour(token, length, parsed))
            {
                colour.r = parsed.r;
                colour.g = parsed.g;
                colour.b = parsed.b;
                colour.a = parsed.a;
                colour.isSet = true;
                return;
            }
            ParseStyleNumber(token, length, width);
        }

        void CreateShorthandHandlers(StyleAttributeHandler* (&handlers)[ShorthandStyleAttributeCount])
        {
            int position = 0;
// Handlers are created in list order, matching ShorthandStyleAttributeNames, and the caller's
// array receives the new objects.
#define BRAXGUI_SHORTHAND_CREATE_ROW(handler, name, ...) handlers[position++] = new handler();
            BRAXGUI_SHORTHAND_STYLE_ATTRIBUTES(BRAXGUI_SHORTHAND_CREATE_ROW)
#undef BRAXGUI_SHORTHAND_CREATE_ROW
        }
    }
}
