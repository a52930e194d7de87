#pragma once

namespace BraxGUI
{
    // The application's view of the GUI server: its messages and the cursor
    // shape it wants. The defaults post errors and warnings as core errors.
    class ServerEventHandler
    {
    public:
        virtual void OnError(const char* message);
        virtual void OnWarning(const char* message);
        virtual void OnLog(const char* message);
        virtual void OnChangeCursor(int cursor);
        virtual ~ServerEventHandler();

        // The process-wide handler that every server starts with.
        static ServerEventHandler* GetDefault();
    };
}
