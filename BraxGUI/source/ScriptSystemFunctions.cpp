/*
 * Holds the C functions bound into the Lua tables System and Server, through which scripts create,
 * link, style and query GUI elements. Elements reach Lua as light userdata. GetElement accepts
 * such a pointer back only when the ScriptServer found through "_ScriptServer" owns this script
 * and has the pointer in its registry. Each function returns the number of values it pushed. Wrong
 * or missing arguments mostly give zero results, which Lua sees as nil. New is the one function
 * that raises Lua errors. Work that belongs to the GUI server, such as creating, deleting, styling
 * or loading mark-up, goes through the server's event handler.
 */
#include "ScriptSystemFunctions.h"

#include <BraxGUI/Element.h>
#include <BraxGUI/ScriptServer.h>
#include <BraxGUI/StyleClass.h>

#include <BraxCore/Script.h>
#include <BraxCore/String.h>

#include <lua.hpp>

// Lua reports errors by a long jump, which skips C++ destructors: the
// functions below keep no object with a destructor alive across a Lua call
// that can raise an error.

namespace BraxGUI
{
    namespace
    {
        // The scripting server that owns the script, found through the
        // global "_ScriptServer"; null when a script has replaced the global.
        ScriptServer* GetServer(BraxCore::Script& script)
        {
            lua_State* state = script.state;
            lua_getglobal(state, "_ScriptServer");
            ScriptServer* server = lua_type(state, -1) == LUA_TLIGHTUSERDATA
                                       ? static_cast<ScriptServer*>(lua_touserdata(state, -1))
                                       : nullptr;
            // Pops the global in every case before the ownership check.
            lua_settop(state, -2);
            // The global holds an address given by a script; only the server
            // whose script this is may be followed.
            if (server != nullptr && &server->script != &script)
                return nullptr;
            return server;
        }

        // The element given at the index, or null when it is missing, not a
        // light userdata, or no element of this server.
        Element* GetElement(BraxCore::Script& script, int index)
        {
            lua_State* state = script.state;
            // Full userdata, numbers and nil are refused before any pointer is examined.
            if (lua_type(state, index) != LUA_TLIGHTUSERDATA)
                return nullptr;
            void* pointer = lua_touserdata(state, index);
            ScriptServer* server = GetServer(script);
            // Registry membership is the only proof that the address is a live element of this
            // server.
            if (server == nullptr || !server->IsRegisteredElement(pointer))
                return nullptr;
            return static_cast<Element*>(pointer);
        }

        // A string, or a number as its text; null for anything else.
        const char* GetText(lua_State* state, int index)
        {
            int type = lua_type(state, index);
            // For a number, lua_tostring converts the stack slot itself to a string, so 5 is
            // returned as "5".
            return type == LUA_TSTRING || type == LUA_TNUMBER ? lua_tostring(state, index) : nullptr;
        }

        int Log(BraxCore::Script& script)
        {
            lua_State* state = script.state;
            // Any count but exactly one argument is ignored; Log("a", "b") logs nothing.
            if (lua_gettop(state) != 1)
                return 0;
            const char* text = GetText(state, 1);
            ScriptServer* server = GetServer(script);
            // A table, boolean or nil argument logs nothing.
            if (text != nullptr && server != nullptr)
                server->eventHandler->OnLog(text);
            return 0;
        }

        int CreateNewElement(BraxCore::Script& script)
        {
            lua_State* state = script.state;
            // A number id is accepted as its text.
            const char* id = GetText(state, 1);
            ScriptServer* server = GetServer(script);
            if (id == nullptr || server == nullptr)
                return 0;
            // The handler may return null. RegisterElement then stores nothing, and the null light
            // userdata pushed below fails every later GetElement check.
            Element* element = server->eventHandler->OnCreateElement(script, id);
            server->RegisterElement(element);
            lua_pushlightuserdata(state, element);
            return 1;
        }

        int DeleteElement(BraxCore::Script& script)
        {
            Element* element = GetElement(script, 1);
            if (element == nullptr)
                return 0;
            // A non-null element means GetServer succeeded in GetElement, so the server is not
            // null here.
            ScriptServer* server = GetServer(script);
            server->eventHandler->OnDeleteElement(script, element);
            // Whether or not the handler told us, the pointer is done with.
            server->UnregisterElement(element);
            return 0;
        }

        int GetElementID(BraxCore::Script& script)
        {
            Element* element = GetElement(script, 1);
            if (element == nullptr)
                return 0;
            lua_pushstring(script.state, element->id);
            return 1;
        }

        int AttachChild(BraxCore::Script& script)
        {
            Element* child = GetElement(script, 1);
            Element* parent = GetElement(script, 2);
            if (child == nullptr || parent == nullptr)
                return 0;
            // CanAttachChild guards against a cycle; the handler's error is reported and nothing
            // changes.
            if (!parent->CanAttachChild(child))
            {
                // Not null, for the same reason as in DeleteElement.
                GetServer(script)->eventHandler->OnError(
                    "System._AttachChild() - An element cannot be attached below itself.");
                return 0;
            }
            parent->AttachChild(child);
            return 0;
        }

        int DetachChild(BraxCore::Script& script)
        {
            Element* child = GetElement(script, 1);
            Element* parent = GetElement(script, 2);
            // Only an actual parent detaches its child. Naming any other element is a silent
            // no-op.
            if (child != nullptr && parent != nullptr && child->parent == parent)
                parent->DetachChild(child, true);
            return 0;
        }

        int IsAncestor(BraxCore::Script& script)
        {
            Element* element = GetElement(script, 1);
            Element* candidate = GetElement(script, 2);
            if (element == nullptr || candidate == nullptr)
                return 0;
            // The first argument asks about the second, and invalid arguments return nothing
            // rather than false.
            lua_pushboolean(script.state, element->IsAncestor(candidate));
            return 1;
        }

        int IsChild(BraxCore::Script& script)
        {
            Element* element = GetElement(script, 1);
            Element* candidate = GetElement(script, 2);
            if (element == nullptr || candidate == nullptr)
                return 0;
            lua_pushboolean(script.state, element->IsChild(candidate));
            return 1;
        }

        int AttachStyleClass(BraxCore::Script& script)
        {
            Element* element = GetElement(script, 1);
            const char* name = GetText(script.state, 2);
            // Finding the class by name is left to the handler.
            if (element != nullptr && name != nullptr)
                GetServer(script)->eventHandler->OnAttachStyleClass(script, element, name);
            return 0;
        }

        int DetachStyleClass(BraxCore::Script& script)
        {
            Element* element = GetElement(script, 1);
            const char* name = GetText(script.state, 2);
            if (element != nullptr && name != nullptr)
                GetServer(script)->eventHandler->OnDetachStyleClass(script, element, name);
            return 0;
        }

        int GetStyle(BraxCore::Script& script)
        {
            Element* element = GetElement(script, 1);
            const char* name = GetText(script.state, 2);
            if (element == nullptr || name == nullptr)
                return 0;
            // Only the element's primary style class is read. An attribute not set there comes
            // back from GetAttribute, not from the element's resolved style.
            StyleClass* ownClass = element->GetPrimaryStyleClass();
            if (ownClass == nullptr)
                return 0;
            // Only a memory error can raise while the copy is alive.
            BraxCore::String value = ownClass->GetAttribute(name);
            // The stored length is used rather than a scan for a terminator.
            lua_pushlstring(script.state, value.c_str(), value.lengthInTs);
            return 1;
        }

        int SetStyle(BraxCore::Script& script)
        {
            Element* element = GetElement(script, 1);
            const char* name = GetText(script.state, 2);
            const char* value = GetText(script.state, 3);
            // All three arguments are required. A number value such as 10 arrives as "10".
            if (element != nullptr && name != nullptr && value != nullptr)
                element->SetStyle(name, value);
            return 0;
        }

        int Show(BraxCore::Script& script)
        {
            Element* element = GetElement(script, 1);
            if (element != nullptr)
                element->Show();
            return 0;
        }

        int Hide(BraxCore::Script& script)
        {
            Element* element = GetElement(script, 1);
            if (element != nullptr)
                element->Hide();
            return 0;
        }

        int GetElementText(BraxCore::Script& script)
        {
            Element* element = GetElement(script, 1);
            if (element == nullptr)
                return 0;
            // An element without text content gives nil.
            if (element->textManager.HasContent())
                lua_pushstring(script.state, element->textManager.GetText());
            else
                lua_pushnil(script.state);
            return 1;
        }

        int SetElementText(BraxCore::Script& script)
        {
            Element* element = GetElement(script, 1);
            // A missing or non-text second argument reaches SetText as null.
            if (element != nullptr)
                element->SetText(GetText(script.state, 2));
            return 0;
        }

        // Pushes nothing for a null element. Each caller computes the value under the same null
        // check, so no member of a null element is read.
        int PushInteger(BraxCore::Script& script, Element* element, std::int32_t value)
        {
            if (element == nullptr)
                return 0;
            lua_pushinteger(script.state, value);
            return 1;
        }

        int GetWidth(BraxCore::Script& script)
        {
            Element* element = GetElement(script, 1);
            return PushInteger(script, element, element != nullptr ? element->width : 0);
        }

        int GetHeight(BraxCore::Script& script)
        {
            Element* element = GetElement(script, 1);
            return PushInteger(script, element, element != nullptr ? element->height : 0);
        }

        int GetInnerWidth(BraxCore::Script& script)
        {
            Element* element = GetElement(script, 1);
            return PushInteger(script, element, element != nullptr ? element->GetInnerWidth() : 0);
        }

        int GetInnerHeight(BraxCore::Script& script)
        {
            Element* element = GetElement(script, 1);
            return PushInteger(script, element, element != nullptr ? element->GetInnerHeight() : 0);
        }

        int IsVisible(BraxCore::Script& script)
        {
            Element* element = GetElement(script, 1);
            if (element == nullptr)
                return 0;
            lua_pushboolean(script.state, element->IsVisible());
            return 1;
        }

        int LockStyleRefreshing(BraxCore::Script& script)
        {
            Element* element = GetElement(script, 1);
            if (element != nullptr)
                ++element->styleStack.refreshLock;
            return 0;
        }

        int UnlockStyleRefreshing(BraxCore::Script& script)
        {
            Element* element = GetElement(script, 1);
            // Never goes below zero; extra unlocks are ignored.
            if (element != nullptr && element->styleStack.refreshLock > 0)
                --element->styleStack.refreshLock;
            return 0;
        }

        int RefreshStyle(BraxCore::Script& script)
        {
            Element* element = GetElement(script, 1);
            if (element != nullptr)
                element->styleStack.Refresh();
            return 0;
        }

        // Accepts any arguments and returns no values.
        int ValidateText(BraxCore::Script&)
        {
            return 0;
        }

        int New(BraxCore::Script& script)
        {
            lua_State* state = script.state;
            ScriptServer* server = GetServer(script);
            if (server == nullptr)
                return 0;
            // Exactly one string or number argument is accepted; anything else is an error.
            const char* markup = lua_gettop(state) == 1 ? GetText(state, 1) : nullptr;
            if (markup == nullptr)
            {
                const char* message = "Script Error: Server.New() called with invalid arguments. "
                                      "Should take a string of XML as it's only argument.";
                server->eventHandler->OnError(message);
                lua_pushstring(state, message);
                // lua_error does not return. The return only satisfies the C function form, and
                // the message goes to both the handler and the Lua caller.
                return lua_error(state);
            }
            // The handler is expected to push exactly one value, the id of the first loaded
            // element or nil.
            int top = lua_gettop(state);
            server->eventHandler->OnNewXML(script, markup);
            // A handler that pushed anything but one value counts as a
            // document without an element.
            if (lua_gettop(state) != top + 1)
            {
                lua_settop(state, top);
                lua_pushnil(state);
            }
            // A load that gave no id raises a Lua error whose value is nil, so the caller receives
            // no message.
            if (lua_type(state, -1) != LUA_TSTRING)
            {
                lua_pushnil(state);
                return lua_error(state);
            }
            // Stack: id, Server, _Elems, id copy. lua_gettable replaces the copy with
            // Server._Elems[id], which is returned. For mark-up whose first element has id
            // "panel", that is Server._Elems["panel"].
            lua_getglobal(state, "Server");
            lua_getfield(state, -1, "_Elems");
            lua_pushvalue(state, -3);
            lua_gettable(state, -2);
            return 1;
        }
    }

    // The Lua names _GetText and _SetText map to GetElementText and SetElementText; the other
    // names match their C functions.
    void BindSystemFunctions(BraxCore::Script& script)
    {
        script.SetTableFunction("Log", Log);
        script.SetTableFunction("_CreateNewElement", CreateNewElement);
        script.SetTableFunction("_DeleteElement", DeleteElement);
        script.SetTableFunction("_GetElementID", GetElementID);
        script.SetTableFunction("_AttachChild", AttachChild);
        script.SetTableFunction("_DetachChild", DetachChild);
        script.SetTableFunction("_IsAncestor", IsAncestor);
        script.SetTableFunction("_IsChild", IsChild);
        script.SetTableFunction("_AttachStyleClass", AttachStyleClass);
        script.SetTableFunction("_DetachStyleClass", DetachStyleClass);
        script.SetTableFunction("_GetStyle", GetStyle);
        script.SetTableFunction("_SetStyle", SetStyle);
        script.SetTableFunction("_Show", Show);
        script.SetTableFunction("_Hide", Hide);
        script.SetTableFunction("_GetText", GetElementText);
        script.SetTableFunction("_SetText", SetElementText);
        script.SetTableFunction("_GetWidth", GetWidth);
        script.SetTableFunction("_GetHeight", GetHeight);
        script.SetTableFunction("_GetInnerWidth", GetInnerWidth);
        script.SetTableFunction("_GetInnerHeight", GetInnerHeight);
        script.SetTableFunction("_IsVisible", IsVisible);
        script.SetTableFunction("_LockStyleRefreshing", LockStyleRefreshing);
        script.SetTableFunction("_UnlockStyleRefreshing", UnlockStyleRefreshing);
        script.SetTableFunction("_RefreshStyle", RefreshStyle);
        script.SetTableFunction("_ValidateText", ValidateText);
    }

    void BindServerFunctions(BraxCore::Script& script)
    {
        script.SetTableFunction("New", New);
    }
}
