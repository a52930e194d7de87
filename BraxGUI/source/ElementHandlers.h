#pragma once

#include <BraxGUI/Element.h>
#include <BraxGUI/ElementEventHandler.h>

namespace BraxGUI
{
    // Calls the operation on every handler of the element, in list order.
    template <typename Call>
    void ForEachHandler(Element* element, Call call)
    {
        for (BraxCore::ListItem<ElementEventHandler*>* item = element->eventHandlers.root; item != nullptr;)
        {
            // A handler may take itself out of the list.
            BraxCore::ListItem<ElementEventHandler*>* next = item->next;
            call(item->value);
            item = next;
        }
    }
}
