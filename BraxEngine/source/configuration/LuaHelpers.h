#pragma once

struct lua_State;

namespace BraxEngine
{
    // The message of a failed Lua call on top of the stack, never null: an
    // error value that is not text gets a text of its own.
    const char* GetLuaErrorText(lua_State* state, int index = -1);

    // Keeps the string on top of the stack reachable from the registry under
    // the name, so a pointer to its text stays valid after it is popped.
    void AnchorString(lua_State* state, const char* name);
}
