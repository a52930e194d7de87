#include <BraxGUI/RC.h>

#include <BraxGUI/Element.h>
#include <BraxGUI/ElementEventHandler.h>

namespace BraxGUI
{
    void RCOnDraw::Execute()
    {
        for (BraxCore::ListItem<ElementEventHandler*>* item = this->element->eventHandlers.root; item != nullptr;
             item = item->next)
            item->value->OnDraw(this->element);
    }
}
