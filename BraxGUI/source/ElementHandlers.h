#pragma once

#include <BraxGUI/Element.h>
#include <BraxGUI/ElementEventHandler.h>

namespace BraxGUI
{
    // Calls the operation on every handler of the element, in list order.
    template <typename Call>
    void ForEachHandler(Element* element, Call call)
    {
        BraxCore::List<ElementEventHandler*>& handlers = element->eventHandlers;
        for (BraxCore::ListItem<ElementEventHandler*>* item = handlers.root; item != nullptr;)
        {
            // A handler may take itself or others out of the list, and one that
            // deletes the element empties it: the next item is followed only
            // while it is still listed, found by address without reading it.
            BraxCore::ListItem<ElementEventHandler*>* next = item->next;
            call(item->value);
            BraxCore::ListItem<ElementEventHandler*>* listed = handlers.root;
            while (listed != nullptr && listed != next)
                listed = listed->next;
            item = listed;
        }
    }
}
