/*
 * Turns GUI input events into calls into Lua. There are two routes. Most events look up the
 * element's Lua object in Server._Elems by the element's id and call its method named after the
 * event, with the object as self and, for key, point and wheel events, a table of data. Mouse
 * button events and element removal instead call a function of the Server table with the id. Each
 * raising is packed into an EventCall and run by RaiseProtected under lua_pcall, so missing
 * tables, missing handlers and Lua errors stay inside the call. Only OnKeyDown passes the
 * handler's answer back.
 */
#include <BraxGUI/ScriptServer.h>

#include <BraxGUI/Element.h>

#include <lua.hpp>

namespace BraxGUI
{
    namespace
    {
        // Chooses which fields PushData writes into the data table.
        enum EventData
        {
            EventData_None,
            EventData_Key,
            EventData_Point,
            EventData_Wheel
        };

        // One raising, read by the protected function below; it travels as a
        // light userdata so that nothing that can raise a Lua error runs
        // outside the protected call.
        struct EventCall
        {
            const char* id;
            const char* name;
            bool dispatcher;   // a function of Server called with the id, not a method of the element object
            EventData data;
            // Read by kind: a key uses [0]; a point uses [0] and [1] as x and y; a wheel event
            // uses [0], [1] and [2] as delta, x and y.
            std::int32_t values[3];
            // The result count given to lua_call; LUA_MULTRET keeps every result the method
            // returns.
            int results;
        };

        void SetIntegerField(lua_State* state, const char* name, std::int32_t value)
        {
            lua_pushinteger(state, value);
            // The value was just pushed, so the table being filled sits at -2.
            lua_setfield(state, -2, name);
        }

        void PushData(lua_State* state, const EventCall& call)
        {
            // Three hash slots are reserved, the most any kind sets (the wheel event).
            lua_createtable(state, 0, 3);
            switch (call.data)
            {
            case EventData_Key:
                SetIntegerField(state, "key", call.values[0]);
                break;
            case EventData_Point:
                SetIntegerField(state, "x", call.values[0]);
                SetIntegerField(state, "y", call.values[1]);
                break;
            case EventData_Wheel:
                SetIntegerField(state, "delta", call.values[0]);
                SetIntegerField(state, "x", call.values[1]);
                SetIntegerField(state, "y", call.values[2]);
                break;
            case EventData_None:
                break;
            }
        }

        int RaiseProtected(lua_State* state)
        {
            // Argument 1 is the light userdata that Raise pushed; the EventCall stays alive on the
            // C++ stack for the whole protected call.
            const EventCall& call = *static_cast<const EventCall*>(lua_touserdata(state, 1));
            lua_getglobal(state, "Server");
            // Each missing piece returns no results. lua_pcall then pads its one result with nil,
            // which Raise reads as true.
            if (!lua_istable(state, -1))
                return 0;
            if (call.dispatcher)
            {
                lua_getfield(state, -1, call.name);
                if (!lua_isfunction(state, -1))
                    return 0;
                lua_pushstring(state, call.id);
                // A dispatcher's results are discarded.
                lua_call(state, 1, 0);
                return 0;
            }
            lua_getfield(state, -1, "_Elems");
            if (!lua_istable(state, -1))
                return 0;
            lua_getfield(state, -1, call.id);
            if (!lua_istable(state, -1))
                return 0;
            // The object's absolute index, used both to fetch the method and to push it again as
            // self.
            int object = lua_gettop(state);
            lua_getfield(state, object, call.name);
            if (!lua_isfunction(state, -1))
                return 0;
            lua_pushvalue(state, object);
            int arguments = 1;
            if (call.data != EventData_None)
            {
                PushData(state, call);
                arguments = 2;
            }
            // Stack here: 1 userdata, 2 Server, 3 _Elems, 4 object, 5 method, 6 self, 7 data. With
            // 2 arguments, base = 7 - 2 - 1 = 4. After the call the results sit above index 4, so
            // a method returning one value leaves top 5, and 1 is returned.
            int base = lua_gettop(state) - arguments - 1;
            lua_call(state, arguments, call.results);
            return lua_gettop(state) - base;
        }

        // Returns the first result of the call, or true when there was none,
        // nothing could be called or the call failed: only a handler that
        // answers false changes anything.
        bool Raise(lua_State* state, const EventCall& call)
        {
            int top = lua_gettop(state);
            // When eight more stack slots cannot be had, the event is skipped and reported as not
            // vetoed.
            if (!lua_checkstack(state, 8))
                return true;
            lua_pushcfunction(state, RaiseProtected);
            // The cast only fits the lua_pushlightuserdata signature; RaiseProtected reads the
            // call and never writes it.
            lua_pushlightuserdata(state, const_cast<EventCall*>(&call));
            bool result = true;
            // Only a boolean false gives false. Nil, true, numbers, no result and a failed call
            // all leave true.
            if (lua_pcall(state, 1, 1, 0) == LUA_OK)
                result = !(lua_isboolean(state, -1) && !lua_toboolean(state, -1));
            // Drops the function's result or the error value.
            lua_settop(state, top);
            return result;
        }

        bool RaiseMethod(ScriptServer& server, Element* element, const char* name, EventData data = EventData_None,
                         std::int32_t a = 0, std::int32_t b = 0, std::int32_t c = 0, int results = LUA_MULTRET)
        {
            if (element == nullptr)
                return true;
            // The element's id is borrowed, not copied, for the duration of the call.
            EventCall call{element->id, name, false, data, {a, b, c}, results};
            return Raise(server.script.state, call);
        }

        void RaiseDispatcher(ScriptServer& server, Element* element, const char* name)
        {
            if (element == nullptr)
                return;
            EventCall call{element->id, name, true, EventData_None, {0, 0, 0}, 0};
            Raise(server.script.state, call);
        }
    }

    void ScriptServer::OnMouseEnter(Element* element) { RaiseMethod(*this, element, "OnMouseEnter"); }
    void ScriptServer::OnMouseLeave(Element* element) { RaiseMethod(*this, element, "OnMouseLeave"); }
    void ScriptServer::OnPush(Element* element) { RaiseMethod(*this, element, "OnPush"); }
    void ScriptServer::OnRelease(Element* element) { RaiseMethod(*this, element, "OnRelease"); }
    void ScriptServer::OnPressed(Element* element) { RaiseMethod(*this, element, "OnPressed"); }
    void ScriptServer::OnSize(Element* element) { RaiseMethod(*this, element, "OnSize"); }

    void ScriptServer::OnKeyPressed(Element* element, std::int32_t key)
    {
        // Key events keep only the first result. OnKeyPressed and OnKeyUp ignore it; OnKeyDown
        // returns it.
        RaiseMethod(*this, element, "OnKeyPressed", EventData_Key, key, 0, 0, 1);
    }

    bool ScriptServer::OnKeyDown(Element* element, std::int32_t key)
    {
        return RaiseMethod(*this, element, "OnKeyDown", EventData_Key, key, 0, 0, 1);
    }

    void ScriptServer::OnKeyUp(Element* element, std::int32_t key)
    {
        RaiseMethod(*this, element, "OnKeyUp", EventData_Key, key, 0, 0, 1);
    }

    void ScriptServer::OnMouseMove(Element* element, std::int32_t x, std::int32_t y)
    {
        RaiseMethod(*this, element, "OnMouseMove", EventData_Point, x, y);
    }

    void ScriptServer::OnMouseWheel(Element* element, std::int32_t delta, std::int32_t x, std::int32_t y)
    {
        // The argument order delta, x, y matches the field order PushData uses for wheel data.
        RaiseMethod(*this, element, "OnMouseWheel", EventData_Wheel, delta, x, y);
    }

    // Mouse button events go through Server functions given the id, not through a method of the
    // element's object.
    void ScriptServer::OnLMBDown(Element* element) { RaiseDispatcher(*this, element, "OnLMBDown"); }
    void ScriptServer::OnRMBDown(Element* element) { RaiseDispatcher(*this, element, "OnRMBDown"); }
    void ScriptServer::OnMMBDown(Element* element) { RaiseDispatcher(*this, element, "OnMMBDown"); }
    void ScriptServer::OnLMBUp(Element* element) { RaiseDispatcher(*this, element, "OnLMBUp"); }
    void ScriptServer::OnRMBUp(Element* element) { RaiseDispatcher(*this, element, "OnRMBUp"); }
    void ScriptServer::OnMMBUp(Element* element) { RaiseDispatcher(*this, element, "OnMMBUp"); }
    void ScriptServer::OnLMBDoubleClick(Element* element) { RaiseDispatcher(*this, element, "OnLMBDoubleClick"); }
    void ScriptServer::OnRMBDoubleClick(Element* element) { RaiseDispatcher(*this, element, "OnRMBDoubleClick"); }
    void ScriptServer::OnMMBDoubleClick(Element* element) { RaiseDispatcher(*this, element, "OnMMBDoubleClick"); }

    void ScriptServer::RemoveElementByID(Element* element)
    {
        if (element == nullptr)
            return;
        // Unregistered first: the Lua side may still hold the object, but its
        // pointer no longer reaches the element.
        UnregisterElement(element);
        // Server.RemoveElementByID is called with the id, if the Lua side defines it.
        RaiseDispatcher(*this, element, "RemoveElementByID");
    }
}
