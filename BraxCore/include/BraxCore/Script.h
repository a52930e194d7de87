#pragma once

struct lua_State;

namespace BraxCore
{
    class Script;

    // A C function bound into Lua: it reads its arguments from the Script's
    // state and returns the number of results it left there.
    typedef int (*ScriptFunction)(Script& script);

    // One Lua 5.2 state with every standard library open. The global
    // "BraxCore_Script" points back at the Script, so a Script stays at one
    // address for its whole life. Every operation leaves its result, or its
    // error message, on top of the stack; the caller pops what it does not keep.
    class Script
    {
    public:
        Script();
        ~Script();

        Script(const Script&) = delete;
        Script& operator=(const Script&) = delete;

        // Compiles a regular file without running it; the chunk is named after
        // the file, so Lua's messages say where an error is. Run it with
        // lua_pcall (0 arguments, LUA_MULTRET).
        bool LoadFile(const char* path);

        // Compiles and runs a text.
        bool Execute(const char* text);

        // Evaluates "return " followed by the expression; its values are left on the stack.
        bool Get(const char* expression);

        // Stores the function under the name in the table on top of the stack,
        // which stays there.
        void SetTableFunction(const char* name, ScriptFunction function);

        lua_State* state;
    };
}
