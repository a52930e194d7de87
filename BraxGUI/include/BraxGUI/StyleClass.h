#pragma once

#include <BraxGUI/StyleAttributeTable.h>
#include <BraxGUI/StyleAttributeValues.h>

#include <BraxCore/List.h>
#include <BraxCore/String.h>

#include <cstdint>
#include <unordered_map>

namespace BraxGUI
{
    class StyleServer;
    class StyleStack;
    class StyleClass;

    // The events whose looks an event class holds.
    enum StyleEvent : std::int32_t
    {
        StyleEvent_None = -1,
        StyleEvent_Hovered = 0,
        StyleEvent_Pushed = 1,
        StyleEvent_Focused = 2,
        StyleEvent_Disabled = 3,
        StyleEventCount = 4
    };

    struct StyleEventClassEntry
    {
        bool present;
        StyleClass* eventClass;
    };

    // A named set of attribute values: one record per stored attribute, each
    // defined in the class (isSet) or not. A base class owns its event classes.
    class StyleClass
    {
    public:
        // A null name gives an empty name. The caller registers the class.
        StyleClass(StyleServer* server, const char* name, std::int32_t nameLength = -1);
        // Neither deletes the event classes nor touches the stacks: the style
        // server's DeleteStyleClass does both first.
        ~StyleClass();

        StyleClass(const StyleClass&) = delete;
        StyleClass& operator=(const StyleClass&) = delete;

        BraxCore::String GetAttribute(const char* attributeName);

        // Adds space-separated class names; a null or empty text changes nothing.
        void AppendIncludes(const char* text);

        // Every stack that holds this class, event classes included, stands once
        // in users, so that deleting the class can take it off all of them.
        void AddUser(StyleStack* stack);
        void RemoveUser(StyleStack* stack);

        // The class whose record of the attribute lies at the address: every
        // resolved pointer designates the record of its own attribute in some
        // class, at the same place in each.
        static StyleClass* Holding(const void* record, int attributeIndex);

        StyleServer* server;
        char* name;
        std::int32_t eventIndex;
        char* includes;
        BraxCore::List<StyleStack*> users;

        // Table order, except that each border side keeps its width and its
        // colour side by side.
#define BRAXGUI_RECORD_ROW(handler, name, record, kind, effect) StyleAttribute_##record handler;
        BRAXGUI_STYLE_ROWS_BEFORE_BORDERS(BRAXGUI_RECORD_ROW)
        StyleAttribute_Number borderLeftWidth;
        StyleAttribute_Colour borderLeftColour;
        StyleAttribute_Number borderRightWidth;
        StyleAttribute_Colour borderRightColour;
        StyleAttribute_Number borderTopWidth;
        StyleAttribute_Colour borderTopColour;
        StyleAttribute_Number borderBottomWidth;
        StyleAttribute_Colour borderBottomColour;
        BRAXGUI_STYLE_ROWS_AFTER_BORDERS(BRAXGUI_RECORD_ROW)
#undef BRAXGUI_RECORD_ROW

        StyleEventClassEntry eventClasses[StyleEventCount];
        bool anchoredRight;
        bool anchoredBottom;

        // The live stacks with a resolved pointer into this class's records,
        // each once (the stack counts its pointers, StyleStack::referredClasses).
        // Whether they hold the class or not: an inherited pointer stays when its
        // element moves to another parent, and a detached class keeps the
        // pointers it decided. Deleting the class repairs exactly these stacks.
        BraxCore::List<StyleStack*> referrers;

    private:
        // Where each user stands in users: a class such as "*" has every
        // element as a user, and a walk of the list per attach would make
        // building a document quadratic.
        std::unordered_map<const StyleStack*, BraxCore::ListItem<StyleStack*>*> userItems;
    };
}
