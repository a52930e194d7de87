#pragma once

namespace BraxGUI
{
    // Where the style server reports. The defaults post the message as a
    // core error; the GUI server installs a handler of its own.
    class StyleServerEventHandler
    {
    public:
        virtual void OnError(const char* message);
        virtual void OnWarning(const char* message);
        virtual ~StyleServerEventHandler();

        // The process-wide handler that every style server starts with.
        static StyleServerEventHandler* GetDefault();
    };
}
