/*
 * Default server event handler: errors and warnings both go to BraxCore::PostError, log lines and
 * cursor changes are ignored, and GetDefault returns a single function-static instance.
 */
#include <BraxGUI/ServerEventHandler.h>

#include <BraxCore/ErrorHandler.h>

namespace BraxGUI
{
    void ServerEventHandler::OnError(const char* message)
    {
        BraxCore::PostError("%s", message);
    }

    void ServerEventHandler::OnWarning(const char* message)
    {
        BraxCore::PostError("%s", message);
    }

    void ServerEventHandler::OnLog(const char*)
    {
    }

    void ServerEventHandler::OnChangeCursor(int)
    {
    }

    ServerEventHandler::~ServerEventHandler() = default;

    ServerEventHandler* ServerEventHandler::GetDefault()
    {
        static ServerEventHandler defaultHandler;
        return &defaultHandler;
    }
}
