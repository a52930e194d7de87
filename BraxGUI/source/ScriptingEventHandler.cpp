/*
 * Connects the scripting server to the GUI Server. Errors, warnings and log lines are forwarded to
 * the Server's own event handler. Element creation and deletion are done by the Server. Loading
 * mark-up pushes onto the Lua stack the one value Server.New reads back: the first element's id,
 * or nil. Attaching or detaching a style class first looks the class up by name in the Server's
 * style server and ignores unknown names.
 */
#include "ScriptingEventHandler.h"

#include <BraxGUI/Element.h>
#include <BraxGUI/Server.h>

#include <BraxCore/Script.h>

#include <lua.hpp>

#include <cstdlib>

namespace BraxGUI
{
    void ScriptingEventHandler::OnError(const char* message)
    {
        this->server->eventHandler->OnError(message);
    }

    void ScriptingEventHandler::OnWarning(const char* message)
    {
        this->server->eventHandler->OnWarning(message);
    }

    void ScriptingEventHandler::OnLog(const char* message)
    {
        this->server->eventHandler->OnLog(message);
    }

    Element* ScriptingEventHandler::OnCreateElement(BraxCore::Script&, const char* id)
    {
        return this->server->CreateElement(id);
    }

    void ScriptingEventHandler::OnDeleteElement(BraxCore::Script&, Element* element)
    {
        // Passes true as the invalidateParent argument, so the parent of a script-deleted element
        // is invalidated.
        this->server->DeleteElement(element, true);
    }

    void ScriptingEventHandler::OnNewXML(BraxCore::Script& script, const char* markup)
    {
        char* firstID = nullptr;
        // Succeeds only when the load succeeds and gives a first id. Either way exactly one value
        // is pushed.
        if (this->server->LoadFromXML(markup, &firstID, nullptr) && firstID != nullptr)
            lua_pushstring(script.state, firstID);
        else
            lua_pushnil(script.state);
        // The id buffer belongs to this caller and is released with std::free; a null pointer is
        // also passed to it.
        std::free(firstID);
    }

    void ScriptingEventHandler::OnAttachStyleClass(BraxCore::Script&, Element* element, const char* className)
    {
        StyleClass* styleClass = this->server->styleServer.FindStyleClass(className);
        if (styleClass == nullptr)
            return;
        // A fresh empty list on each call, handed to the element's attach.
        BraxCore::Vector<StyleClass*> visited;
        element->AttachStyleClass(styleClass, visited);
    }

    void ScriptingEventHandler::OnDetachStyleClass(BraxCore::Script&, Element* element, const char* className)
    {
        StyleClass* styleClass = this->server->styleServer.FindStyleClass(className);
        if (styleClass == nullptr)
            return;
        BraxCore::Vector<StyleClass*> visited;
        element->DetachStyleClass(styleClass, visited);
    }
}
