/*
 * Forwards each style error and warning unchanged to the GUI server's event handler, looked up at
 * call time.
 */
#include "StylingEventHandler.h"

#include <BraxGUI/Server.h>

namespace BraxGUI
{
    void StylingEventHandler::OnError(const char* message)
    {
        this->server->eventHandler->OnError(message);
    }

    void StylingEventHandler::OnWarning(const char* message)
    {
        this->server->eventHandler->OnWarning(message);
    }
}
