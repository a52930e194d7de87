#pragma once

#include <BraxGUI/StyleServerEventHandler.h>

namespace BraxGUI
{
    class Server;

    // Passes the style server's messages to the GUI server's current handler.
    class StylingEventHandler : public StyleServerEventHandler
    {
    public:
        explicit StylingEventHandler(Server* server) : server(server) {}
        void OnError(const char* message) override;
        void OnWarning(const char* message) override;

        Server* server;
    };
}
