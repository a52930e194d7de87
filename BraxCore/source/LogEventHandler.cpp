/*
 * Defaults for the handler: a defaulted destructor, and open and write callbacks that ignore their
 * arguments.
 */
#include <BraxCore/LogEventHandler.h>

namespace BraxCore
{
    LogEventHandler::~LogEventHandler() = default;

    void LogEventHandler::OnOpen(const char*, const char*)
    {
    }

    void LogEventHandler::OnWrite(const char*)
    {
    }
}
