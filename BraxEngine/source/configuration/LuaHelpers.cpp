/*
 * Two Lua helpers: one turns an error value into printable text, and the other pins a string in
 * the registry so its text pointer outlives the stack.
 */
#include "LuaHelpers.h"

#include <lua.hpp>

namespace BraxEngine
{
    const char* GetLuaErrorText(lua_State* state, int index)
    {
        // lua_tostring turns a number into a string in place.
        const char* text = lua_type(state, index) == LUA_TSTRING || lua_type(state, index) == LUA_TNUMBER
                               ? lua_tostring(state, index)
                               : nullptr;
        return text != nullptr ? text : "(error object is not a string)";
    }

    void AnchorString(lua_State* state, const char* name)
    {
        lua_pushvalue(state, -1);
        lua_setfield(state, LUA_REGISTRYINDEX, name);
    }
}
