/*
 * Shorthand style attributes parse one value into several stored-attribute records and then
 * re-resolve those attributes in every style stack that uses the class. One macro table lists each
 * shorthand once; it generates both the index enum and the named handler aliases, so names and
 * handlers stay in the same order. The pair, four-side and border templates first split the value
 * with ShorthandTokens and then write the covered records. CoveringShorthand and BorderShorthand
 * supply Get and SetInherit over those same records, and NamedShorthand adds the attribute name by
 * index. The background row reuses the backgroundColour handler under its own name.
 */
#pragma once

#include <BraxGUI/AttributeHandlers.h>

#include <BraxCore/String.h>

#include <cstdint>

// The shorthand attributes, which own no record and write those of the
// stored attributes they cover, in registration order:
//     X(handler name, attribute name, handler template)
#define BRAXGUI_SHORTHAND_STYLE_ATTRIBUTES(X) \
    X(backgroundAlign,  "background-align",  PairShorthand<true, backgroundAlignX, backgroundAlignY>) \
    X(backgroundRepeat, "background-repeat", PairShorthand<false, backgroundRepeatX, backgroundRepeatY>) \
    X(background,       "background",        backgroundColour) \
    X(borderWidth,      "border-width",      FourSideShorthand<NumberSide, borderLeftWidth, borderRightWidth, borderTopWidth, borderBottomWidth>) \
    X(borderColour,     "border-color",      FourSideShorthand<ColourSide, borderLeftColour, borderRightColour, borderTopColour, borderBottomColour>) \
    X(borderLeft,       "border-left",       BorderShorthand<BorderSide<borderLeftWidth, borderLeftColour>>) \
    X(borderRight,      "border-right",      BorderShorthand<BorderSide<borderRightWidth, borderRightColour>>) \
    X(borderTop,        "border-top",        BorderShorthand<BorderSide<borderTopWidth, borderTopColour>>) \
    X(borderBottom,     "border-bottom",     BorderShorthand<BorderSide<borderBottomWidth, borderBottomColour>>) \
    X(border,           "border",            BorderShorthand<BorderSide<borderLeftWidth, borderLeftColour>, \
                                                             BorderSide<borderRightWidth, borderRightColour>, \
                                                             BorderSide<borderTopWidth, borderTopColour>, \
                                                             BorderSide<borderBottomWidth, borderBottomColour>>) \
    X(padding,          "padding",           FourSideShorthand<NumberSide, paddingLeft, paddingRight, paddingTop, paddingBottom>) \
    X(margin,           "margin",            FourSideShorthand<NumberSide, marginLeft, marginRight, marginTop, marginBottom>)

namespace BraxGUI
{
    // One index per shorthand row, in table order. ShorthandStyleAttributeCount sizes the name
    // array and the array that CreateShorthandHandlers fills.
    enum ShorthandStyleAttributeIndex : int
    {
// The trailing parameter pack swallows the template argument, whose own commas would otherwise
// split it into extra macro arguments; border, for example, becomes
// ShorthandStyleAttributeIndex_border.
#define BRAXGUI_SHORTHAND_INDEX_ROW(handler, name, ...) ShorthandStyleAttributeIndex_##handler,
        BRAXGUI_SHORTHAND_STYLE_ATTRIBUTES(BRAXGUI_SHORTHAND_INDEX_ROW)
#undef BRAXGUI_SHORTHAND_INDEX_ROW
        ShorthandStyleAttributeCount
    };

    // Indexed by ShorthandStyleAttributeIndex and read by NamedShorthand, so its entries must
    // follow the table's row order.
    extern const char* const ShorthandStyleAttributeNames[ShorthandStyleAttributeCount];

    namespace AttributeHandlers
    {
        // Up to `capacity` white-space separated tokens of a value; null has none.
        struct ShorthandTokens
        {
            // Callers pass 2 or 4, which keeps the token count inside the four-slot arrays below.
            ShorthandTokens(const char* value, std::int32_t size, int capacity);

            // Only the first count entries of starts and lengths are meaningful; Set treats zero
            // as a refused value.
            int count;
            const char* starts[4];
            std::int32_t lengths[4];
        };

        // Joins the covered attributes' texts with one space between each two,
        // empty texts included.
        void AppendPart(BraxCore::String& text, const BraxCore::String& part, bool& first);

        // Flags, refreshes and text of the stored attributes a shorthand covers.
        template <typename... Covered>
        class CoveringShorthand : public StyleAttributeHandler
        {
        public:
            // Formats each covered attribute in pack order. For padding the four texts therefore
            // come left, right, top, bottom, joined by single spaces.
            BraxCore::String Get(const StyleClass& styleClass) const override
            {
                BraxCore::String text;
                bool first = true;
                (AppendPart(text, Covered::Format(styleClass), first), ...);
                return text;
            }

            // The same flag goes into inherit and isSet of every covered record, so clearing
            // inheritance also leaves each record unset. With refresh false the caller can refresh
            // later.
            void SetInherit(StyleClass& styleClass, bool inherit, bool refresh) override
            {
                (((styleClass.*Covered::recordPointer).inherit = inherit), ...);
                (((styleClass.*Covered::recordPointer).isSet = inherit), ...);
                if (refresh)
                    RefreshCovered(styleClass);
            }

        protected:
            // Calls each covered attribute's RefreshStyleClass in pack order, re-resolving it in
            // every stack that holds the class.
            static void RefreshCovered(StyleClass& styleClass) { (Covered::RefreshStyleClass(styleClass), ...); }
        };

        // Two text attributes. The alignment needs both words; the repeat
        // takes one word for both.
        template <bool needsTwo, typename X, typename Y>
        class PairShorthand : public CoveringShorthand<X, Y>
        {
        public:
            // For background-align the value "left" is refused because needsTwo demands a second
            // word. For background-repeat the value "none" has count 1, so second is 0 and both X
            // and Y store "none".
            bool Set(StyleClass& styleClass, const char* value, std::int32_t size) override
            {
                ShorthandTokens tokens(value, size, 2);
                // A refused value returns before any record is written or refreshed.
                if (tokens.count == 0 || (needsTwo && tokens.count < 2))
                    return false;
                // Without a second token, Y reuses the first token.
                int second = tokens.count >= 2 ? 1 : 0;
                StoreText(styleClass.*X::recordPointer, tokens.starts[0], tokens.lengths[0]);
                StoreText(styleClass.*Y::recordPointer, tokens.starts[second], tokens.lengths[second]);
                this->RefreshCovered(styleClass);
                return true;
            }

        private:
            // Marks the record set as well, so the cascade can pick this class for the attribute.
            static void StoreText(StyleAttribute_String& record, const char* text, std::int32_t length)
            {
                record.Assign(text, length);
                record.isSet = true;
            }
        };

        // How one side's token is read; a refused token leaves the side unset.
        struct NumberSide
        {
            static void Store(StyleAttribute_Number& record, const char* token, std::int32_t length);
        };
        struct ColourSide
        {
            static void Store(StyleAttribute_Colour& record, const char* token, std::int32_t length);
        };

        // Left, right, top, bottom: one value for all four, two for horizontal
        // then vertical (a third is ignored), four for each side.
        template <typename Side, typename Left, typename Right, typename Top, typename Bottom>
        class FourSideShorthand : public CoveringShorthand<Left, Right, Top, Bottom>
        {
        public:
            // "1" gives sides {0,0,0,0}. "1 2" gives {0,0,1,1}, so left and right take 1 and top
            // and bottom take 2. "1 2 3" reads like two tokens. "1 2 3 4" maps one token to each
            // side.
            bool Set(StyleClass& styleClass, const char* value, std::int32_t size) override
            {
                ShorthandTokens tokens(value, size, 4);
                if (tokens.count == 0)
                    return false;
                int sides[4] = {0, 0, 0, 0};
                if (tokens.count == 4)
                    sides[1] = 1, sides[2] = 2, sides[3] = 3;
                else if (tokens.count >= 2)
                    sides[2] = sides[3] = 1;
                // Side::Store may refuse its token and leave that side unset, yet Set still
                // refreshes the class and returns true.
                Side::Store(styleClass.*Left::recordPointer, tokens.starts[sides[0]], tokens.lengths[sides[0]]);
                Side::Store(styleClass.*Right::recordPointer, tokens.starts[sides[1]], tokens.lengths[sides[1]]);
                Side::Store(styleClass.*Top::recordPointer, tokens.starts[sides[2]], tokens.lengths[sides[2]]);
                Side::Store(styleClass.*Bottom::recordPointer, tokens.starts[sides[3]], tokens.lengths[sides[3]]);
                this->RefreshCovered(styleClass);
                return true;
            }
        };

        // The width and colour of one border side.
        template <typename WidthAttribute, typename ColourAttribute>
        struct BorderSide
        {
            using WidthHandler = WidthAttribute;
            using ColourHandler = ColourAttribute;
        };

        // Tested on the whole value rather than on each token.
        bool IsExactlyNone(const char* value, std::int32_t size);
        void ClearBorderSide(StyleAttribute_Number& width, StyleAttribute_Colour& colour);
        // A colour token sets the colour (its none flag untouched); anything
        // else is tried as the width.
        void StoreBorderToken(StyleAttribute_Number& width, StyleAttribute_Colour& colour, const char* token,
                              std::int32_t length);

        // "none" or up to two tokens, a width and a colour in either order,
        // applied to every side given; Get shows the first side.
        template <typename FirstSide, typename... OtherSides>
        class BorderShorthand : public StyleAttributeHandler
        {
        public:
            // The value "none" clears every side the handler covers. Otherwise every token is
            // offered to every side, so "2 red" and "red 2" store the same width and colour. Set
            // returns true whenever at least one token exists.
            bool Set(StyleClass& styleClass, const char* value, std::int32_t size) override
            {
                ShorthandTokens tokens(value, size, 2);
                if (tokens.count == 0)
                    return false;
                // Decided once, before any side is stored, so every side gets the same treatment.
                bool none = IsExactlyNone(value, size);
                StoreSide<FirstSide>(styleClass, none, tokens);
                (StoreSide<OtherSides>(styleClass, none, tokens), ...);
                RefreshSides(styleClass);
                return true;
            }

            // Only the first side is shown, so border reports its left width and left colour.
            BraxCore::String Get(const StyleClass& styleClass) const override
            {
                BraxCore::String text;
                bool first = true;
                AppendPart(text, FirstSide::WidthHandler::Format(styleClass), first);
                AppendPart(text, FirstSide::ColourHandler::Format(styleClass), first);
                return text;
            }

            // Flags every side but refreshes only when asked, after all the flags are written.
            void SetInherit(StyleClass& styleClass, bool inherit, bool refresh) override
            {
                SetSideInherit<FirstSide>(styleClass, inherit);
                (SetSideInherit<OtherSides>(styleClass, inherit), ...);
                if (refresh)
                    RefreshSides(styleClass);
            }

        private:
            // Width then colour of each side, sides in order.
            static void RefreshSides(StyleClass& styleClass)
            {
                RefreshSide<FirstSide>(styleClass);
                (RefreshSide<OtherSides>(styleClass), ...);
            }

            // Writes one side's width and colour records; they are refreshed later, all at once,
            // by RefreshSides.
            template <typename Side>
            static void StoreSide(StyleClass& styleClass, bool none, const ShorthandTokens& tokens)
            {
                StyleAttribute_Number& width = styleClass.*Side::WidthHandler::recordPointer;
                StyleAttribute_Colour& colour = styleClass.*Side::ColourHandler::recordPointer;
                if (none)
                {
                    ClearBorderSide(width, colour);
                    return;
                }
                // Tokens are offered in their written order; StoreBorderToken decides whether each
                // one is a colour or a width.
                for (int position = 0; position < tokens.count; ++position)
                    StoreBorderToken(width, colour, tokens.starts[position], tokens.lengths[position]);
            }

            // The width is re-resolved before the colour of the same side.
            template <typename Side>
            static void RefreshSide(StyleClass& styleClass)
            {
                Side::WidthHandler::RefreshStyleClass(styleClass);
                Side::ColourHandler::RefreshStyleClass(styleClass);
            }

            // Mirrors CoveringShorthand::SetInherit for one side's width and colour records.
            template <typename Side>
            static void SetSideInherit(StyleClass& styleClass, bool inherit)
            {
                StyleAttribute_Number& width = styleClass.*Side::WidthHandler::recordPointer;
                StyleAttribute_Colour& colour = styleClass.*Side::ColourHandler::recordPointer;
                // The chained assignment gives isSet and inherit the same flag.
                width.inherit = width.isSet = inherit;
                colour.inherit = colour.isSet = inherit;
            }
        };

        // Gives a shorthand template its attribute name.
        template <ShorthandStyleAttributeIndex index, typename Base>
        class NamedShorthand final : public Base
        {
        public:
            // The index comes from the alias row, so each handler returns its own row's name.
            const char* GetAttributeName() const override { return ShorthandStyleAttributeNames[index]; }
        };

// __VA_ARGS__ collects the handler template whole, since it contains commas. The border-top row,
// for example, becomes NamedShorthand<ShorthandStyleAttributeIndex_borderTop,
// BorderShorthand<BorderSide<borderTopWidth, borderTopColour>>>.
#define BRAXGUI_SHORTHAND_HANDLER_ROW(handler, name, ...) \
        using handler = NamedShorthand<ShorthandStyleAttributeIndex_##handler, __VA_ARGS__>;
        // Expands one alias per row, in the same order as the index enum above.
        BRAXGUI_SHORTHAND_STYLE_ATTRIBUTES(BRAXGUI_SHORTHAND_HANDLER_ROW)
#undef BRAXGUI_SHORTHAND_HANDLER_ROW

        // Creates one handler of every shorthand, in table order.
        void CreateShorthandHandlers(StyleAttributeHandler* (&handlers)[ShorthandStyleAttributeCount]);
    }
}
