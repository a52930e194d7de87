/*
 * Runs a draw command: each handler that ForEachHandler yields for the element receives OnDraw
 * with it.
 */
#include <BraxGUI/RC.h>

#include "ElementHandlers.h"

#include <BraxGUI/Element.h>
#include <BraxGUI/ElementEventHandler.h>

namespace BraxGUI
{
    void RCOnDraw::Execute()
    {
        Element* drawn = this->element;
        ForEachHandler(drawn, [drawn](ElementEventHandler* handler) { handler->OnDraw(drawn); });
    }
}
