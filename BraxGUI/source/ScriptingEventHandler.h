#pragma once

#include <BraxGUI/ScriptServerEventHandler.h>

namespace BraxGUI
{
    class Server;

    // The GUI server's side of the scripting server: scripts create, delete
    // and style elements and load mark-up through it.
    class ScriptingEventHandler : public ScriptServerEventHandler
    {
    public:
        explicit ScriptingEventHandler(Server* server) : server(server) {}
        void OnError(const char* message) override;
        void OnWarning(const char* message) override;
        void OnLog(const char* message) override;
        Element* OnCreateElement(BraxCore::Script& script, const char* id) override;
        void OnDeleteElement(BraxCore::Script& script, Element* element) override;
        void OnNewXML(BraxCore::Script& script, const char* markup) override;
        void OnAttachStyleClass(BraxCore::Script& script, Element* element, const char* className) override;
        void OnDetachStyleClass(BraxCore::Script& script, Element* element, const char* className) override;

        Server* server;
    };
}
