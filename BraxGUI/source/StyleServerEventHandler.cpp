/*
 * Default receiver of style server messages: errors and warnings alike go to BraxCore::PostError,
 * with the message passed as a %s argument so its percent signs print as text.
 */
#include <BraxGUI/StyleServerEventHandler.h>

#include <BraxCore/ErrorHandler.h>

namespace BraxGUI
{
    void StyleServerEventHandler::OnError(const char* message)
    {
        BraxCore::PostError("%s", message);
    }

    void StyleServerEventHandler::OnWarning(const char* message)
    {
        BraxCore::PostError("%s", message);
    }

    StyleServerEventHandler::~StyleServerEventHandler() = default;

    // A function-local static: every caller gets the same instance, built on first use.
    StyleServerEventHandler* StyleServerEventHandler::GetDefault()
    {
        static StyleServerEventHandler defaultHandler;
        return &defaultHandler;
    }
}
