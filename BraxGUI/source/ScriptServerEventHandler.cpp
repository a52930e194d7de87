/*
 * Default event handler for the scripting server. Errors and warnings both go to
 * BraxCore::PostError, and log lines are dropped. Creating an element yields null, and the
 * remaining hooks do nothing. GetDefault hands out one shared instance, which owners fall back to
 * when no other handler is set.
 */
#include <BraxGUI/ScriptServerEventHandler.h>

#include <BraxCore/ErrorHandler.h>

namespace BraxGUI
{
    void ScriptServerEventHandler::OnError(const char* message)
    {
        // Passing the message as a "%s" argument keeps any percent signs in it from being read as
        // format directives.
        BraxCore::PostError("%s", message);
    }

    void ScriptServerEventHandler::OnWarning(const char* message)
    {
        BraxCore::PostError("%s", message);
    }

    void ScriptServerEventHandler::OnLog(const char*)
    {
    }

    Element* ScriptServerEventHandler::OnCreateElement(BraxCore::Script&, const char*)
    {
        // With this result, CreateNewElement registers nothing and returns a null light userdata,
        // which every later element lookup rejects.
        return nullptr;
    }

    void ScriptServerEventHandler::OnDeleteElement(BraxCore::Script&, Element*)
    {
    }

    void ScriptServerEventHandler::OnNewXML(BraxCore::Script&, const char*)
    {
    }

    void ScriptServerEventHandler::OnAttachStyleClass(BraxCore::Script&, Element*, const char*)
    {
    }

    void ScriptServerEventHandler::OnDetachStyleClass(BraxCore::Script&, Element*, const char*)
    {
    }

    ScriptServerEventHandler::~ScriptServerEventHandler() = default;

    ScriptServerEventHandler* ScriptServerEventHandler::GetDefault()
    {
        // One function-local static shared by every caller; it lives until program exit, so no
        // owner deletes it.
        static ScriptServerEventHandler defaultHandler;
        return &defaultHandler;
    }
}
