#pragma once

namespace BraxCore
{
    // A listener of a BraxCore::Log; every operation does nothing unless overridden.
    class LogEventHandler
    {
    public:
        virtual ~LogEventHandler();

        // After a successful Log::Open, with the name given to it and the log's title.
        virtual void OnOpen(const char* fileName, const char* title);

        // After each message is written, with the message as formatted (not escaped).
        virtual void OnWrite(const char* message);
    };
}
