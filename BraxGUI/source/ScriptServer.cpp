/*
 * Sets up and runs the embedded Lua interpreter for the GUI. The constructor loads the defaults.
 * It stores this server's address as the light userdata global "_ScriptServer", runs the library
 * chunk and binds the C functions into the System and Server tables. ExecuteFile and ExecuteChunk
 * run code under lua_pcall and put the stack back to its old top, and any failure goes through
 * ReportError to the event handler. The element set records every pointer handed to Lua, so that a
 * light userdata coming back can be checked before it is treated as an element.
 */
#include <BraxGUI/ScriptServer.h>

#include "ScriptLibrary.h"
#include "ScriptSystemFunctions.h"

#include <BraxCore/Format.h>

#include <lua.hpp>

#include <cstring>

namespace BraxGUI
{
    ScriptServer::ScriptServer()
        : eventHandler(ScriptServerEventHandler::GetDefault())
    {
        // A failure is only reported through the handler; the constructor still completes, and the
        // server may then lack its bound functions.
        if (!LoadDefaults())
            this->eventHandler->OnError("ScriptServer::ScriptServer() - Error loading defaults.");
    }

    bool ScriptServer::LoadDefaults()
    {
        lua_State* state = this->script.state;
        int top = lua_gettop(state);
        // GetServer in the system functions reads this global back to find the server that owns a
        // script.
        lua_pushlightuserdata(state, this);
        lua_setglobal(state, "_ScriptServer");

        // System must exist as a table before the library runs. A failure in either chunk returns
        // before anything is bound.
        if (!ExecuteChunk("System = {};") || !ExecuteChunk(scriptLibrary))
            return false;

        // The bind functions write into whatever table is on top of the stack, so each table is
        // pushed first and popped by the lua_settop after.
        lua_getglobal(state, "System");
        BindSystemFunctions(this->script);
        lua_settop(state, top);
        lua_getglobal(state, "Server");
        BindServerFunctions(this->script);
        lua_settop(state, top);
        return true;
    }

    bool ScriptServer::ExecuteFile(const char* path)
    {
        lua_State* state = this->script.state;
        int top = lua_gettop(state);
        // LoadFile short-circuits the call. On either failure the error value is left on top for
        // ReportError.
        bool succeeded = this->script.LoadFile(path) && lua_pcall(state, 0, LUA_MULTRET, 0) == LUA_OK;
        if (!succeeded)
            ReportError("ScriptServer::ExecuteFile()");
        // Drops any results or error value, so the caller's stack is unchanged.
        lua_settop(state, top);
        return succeeded;
    }

    bool ScriptServer::ExecuteChunk(const char* text)
    {
        lua_State* state = this->script.state;
        int top = lua_gettop(state);
        // A null text runs as an empty chunk, which succeeds.
        if (text == nullptr)
            text = "";
        // Named by its text as luaL_loadstring would; text mode only, because
        // Lua does not check precompiled chunks and they can crash it.
        bool succeeded = luaL_loadbufferx(state, text, std::strlen(text), text, "t") == LUA_OK &&
                         lua_pcall(state, 0, LUA_MULTRET, 0) == LUA_OK;
        if (!succeeded)
            ReportError("ScriptServer::ExecuteChunk()");
        lua_settop(state, top);
        return succeeded;
    }

    // Reads the error value on top without popping it. Both callers restore the top afterwards.
    void ScriptServer::ReportError(const char* operation)
    {
        lua_State* state = this->script.state;
        // Numbers convert to their text; nil, tables and the like have none.
        const char* message = lua_type(state, -1) == LUA_TSTRING || lua_type(state, -1) == LUA_TNUMBER
                                  ? lua_tostring(state, -1)
                                  : nullptr;
        if (message != nullptr)
        {
            this->eventHandler->OnError(message);
            return;
        }
        char text[256];
        BraxCore::Strings::Format(text, sizeof(text), "%s - Lua error without a message.", operation);
        this->eventHandler->OnError(text);
    }

    void ScriptServer::RegisterElement(Element* element)
    {
        // A null element is never stored, so a null light userdata can never pass
        // IsRegisteredElement.
        if (element != nullptr)
            this->elements.insert(element);
    }

    void ScriptServer::UnregisterElement(Element* element)
    {
        this->elements.erase(element);
    }

    bool ScriptServer::IsRegisteredElement(const void* pointer) const
    {
        return pointer != nullptr && this->elements.count(pointer) != 0;
    }
}
