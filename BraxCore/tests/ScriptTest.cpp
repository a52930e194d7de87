/*
 * Tests BraxCore::Script, which owns a Lua state in state. A new Script has an empty stack, the
 * standard libraries, a table.indexof helper, and a global BraxCore_Script whose userdata is the
 * Script itself. Get evaluates an expression and Execute runs text; both leave their results or
 * one error message on the stack. LoadFile compiles a file into a function without running it.
 * Results stay on the stack, so tests clear it with lua_settop(state, 0) between steps. Bound C++
 * functions reach the Script through BraxCore_Script.
 */
#include "ScratchFolder.h"

#include <BraxCore/Script.h>

#include <gtest/gtest.h>
#include <lua.hpp>

#include <sys/stat.h>

using namespace BraxCore;

namespace
{
    std::string TopString(lua_State* state)
    {
        // The length keeps any embedded NUL in the message; a value that is neither a string nor a
        // number gives a placeholder.
        size_t length = 0;
        const char* text = lua_tolstring(state, -1, &length);
        return text != nullptr ? std::string(text, length) : std::string("(not a string)");
    }

    bool Contains(const std::string& text, const std::string& part)
    {
        return text.find(part) != std::string::npos;
    }

    // Loads the file and runs it as every user does; the error, if any, stays on top.
    bool RunFile(Script& script, const std::string& path)
    {
        // The && skips lua_pcall when loading failed, so after either kind of failure the message
        // is on top for the caller.
        return script.LoadFile(path.c_str()) && lua_pcall(script.state, 0, LUA_MULTRET, 0) == LUA_OK;
    }
}

TEST(Script, StartsEmptyWithTheStandardLibrariesAndIndexOf)
{
    Script script;
    EXPECT_EQ(lua_gettop(script.state), 0);

    struct Case { const char* expression; int type; double number; };
    const Case cases[] = {
        {"table.indexof({10, 20, 30}, 20)", LUA_TNUMBER, 2},
        {"table.indexof({10}, 5)", LUA_TNIL, 0},
        {"table.indexof({10, nil, 30}, 30)", LUA_TNIL, 0},    // ipairs stops at the first nil
        {"math.floor(2.5) + #string.rep('x', 3) + #os.date('%Y')", LUA_TNUMBER, 9},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expression);
        ASSERT_TRUE(script.Get(c.expression));
        EXPECT_EQ(lua_type(script.state, -1), c.type);
        if (c.type == LUA_TNUMBER)
        {
            EXPECT_EQ(lua_tonumberx(script.state, -1, nullptr), c.number);
        }
        // Get leaves its values on the stack, so the stack is cleared before the next case.
        lua_settop(script.state, 0);
    }
    ASSERT_TRUE(script.Get("BraxCore_Script"));
    // The Script stores its own address in this global.
    EXPECT_EQ(lua_touserdata(script.state, -1), &script);
}

TEST(Script, GetLeavesTheValuesOrTheError)
{
    Script script;
    ASSERT_TRUE(script.Get("1 + 1"));
    EXPECT_EQ(lua_gettop(script.state), 1);
    EXPECT_EQ(lua_tointegerx(script.state, -1, nullptr), 2);
    lua_settop(script.state, 0);

    // An expression list leaves one value per expression.
    ASSERT_TRUE(script.Get("1, 2"));
    EXPECT_EQ(lua_gettop(script.state), 2);
    lua_settop(script.state, 0);

    ASSERT_TRUE(script.Get("nil"));
    EXPECT_EQ(lua_gettop(script.state), 1);
    EXPECT_TRUE(lua_isnil(script.state, -1));
    lua_settop(script.state, 0);

    // A runtime error leaves exactly one value, the message, in place of any result.
    EXPECT_FALSE(script.Get("Missing.Key"));
    EXPECT_EQ(lua_gettop(script.state), 1);
    EXPECT_TRUE(Contains(TopString(script.state), "attempt to index global 'Missing'"));
    lua_settop(script.state, 0);

    // A syntax error also leaves a single message.
    EXPECT_FALSE(script.Get("1 +"));
    EXPECT_EQ(lua_gettop(script.state), 1);
}

TEST(Script, ExecuteRunsTextAndSurvivesErrors)
{
    Script script;
    EXPECT_TRUE(script.Execute("Game = { Display = { FOV = 75 } }"));
    // Execute reports the error and leaves its message on top. The state stays usable, as the
    // later Get of Game.Display.FOV shows.
    EXPECT_FALSE(script.Execute("error('boom')"));
    EXPECT_TRUE(Contains(TopString(script.state), "boom"));
    lua_settop(script.state, 0);
    EXPECT_FALSE(script.Execute("this is not lua"));
    lua_settop(script.state, 0);

    ASSERT_TRUE(script.Get("Game.Display.FOV"));
    EXPECT_EQ(lua_tonumberx(script.state, -1, nullptr), 75);
}

TEST(Script, LoadFileCompilesWithoutRunning)
{
    ScratchFolder folder;
    // The file uses CRLF line ends and returns a value, which is read back only after lua_pcall
    // runs the loaded chunk.
    std::string path = folder.Write("config.lua", "Directories = {}\r\nDirectories.Data = 'data'\r\nreturn 42\r\n");
    Script script;
    ASSERT_TRUE(script.LoadFile(path.c_str()));
    EXPECT_EQ(lua_gettop(script.state), 1);
    // Loading only pushes the compiled chunk; nothing has run yet.
    EXPECT_EQ(lua_type(script.state, -1), LUA_TFUNCTION);
    ASSERT_EQ(lua_pcall(script.state, 0, LUA_MULTRET, 0), LUA_OK);
    EXPECT_EQ(lua_tointegerx(script.state, -1, nullptr), 42);
    lua_settop(script.state, 0);
    ASSERT_TRUE(script.Get("Directories.Data"));
    EXPECT_EQ(TopString(script.state), "data");

    lua_settop(script.state, 0);
    // An empty file still compiles to a function.
    ASSERT_TRUE(script.LoadFile(folder.Write("empty.lua", "").c_str()));
}

TEST(Script, LoadFileFailuresLeaveOneMessage)
{
    ScratchFolder folder;
    // The path is longer than the 255 characters the message keeps, so the expected message is cut
    // to 255.
    std::string longPath = folder.path + "/" + std::string(300, 'x') + ".lua";
    std::string binary = folder / "compiled.lua";
    std::string pipe = folder / "pipe.lua";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    {
        Script compiler;
        // string.dump writes a binary chunk to the file, and LoadFile refuses such a chunk below.
        ASSERT_TRUE(compiler.Execute(("local f = io.open('" + binary + "', 'wb') "
                                      "f:write(string.dump(function() return 1 end)) f:close()").c_str()));
    }

    struct Case { std::string path; std::string message; bool exact; };
    const Case cases[] = {
        {folder / "missing.lua", "Could not find file: " + (folder / "missing.lua"), true},
        {longPath, ("Could not find file: " + longPath).substr(0, 255), true},
        {folder.path, "Script::LoadFile() - Not a regular file: " + folder.path, true},
        {"/dev/null", "Script::LoadFile() - Not a regular file: /dev/null", true},
        {pipe, "Script::LoadFile() - Not a regular file: " + pipe, true},    // no writer: opening it would wait
        {binary, "attempt to load a binary chunk", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        Script script;
        EXPECT_FALSE(script.LoadFile(c.path.c_str()));
        // Each failure leaves exactly one string on the stack, whatever the cause.
        ASSERT_EQ(lua_gettop(script.state), 1);
        ASSERT_EQ(lua_type(script.state, -1), LUA_TSTRING);
        if (c.exact)
            EXPECT_EQ(TopString(script.state), c.message);
        else
            EXPECT_TRUE(Contains(TopString(script.state), c.message)) << TopString(script.state);
    }

    Script script;
    EXPECT_FALSE(script.LoadFile(nullptr));
    // A null path is reported like a missing file with an empty name.
    EXPECT_EQ(TopString(script.state), "Could not find file: ");
}

TEST(Script, ErrorsInFilesNameTheFile)
{
    ScratchFolder folder;
    struct Case { const char* name; std::string text; const char* where; };
    const Case cases[] = {
        {"syntax.lua", "x = 1\nx = = 2\n", "syntax.lua:2:"},
        {"runtime.lua", "local t = nil\n\nreturn t.field\n", "runtime.lua:3:"},
        {"nul.lua", std::string("x = 1\0garbage", 13), "nul.lua:1:"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string path = folder.Write(c.name, c.text);
        Script script;
        EXPECT_FALSE(RunFile(script, path));
        EXPECT_TRUE(Contains(TopString(script.state), c.where)) << TopString(script.state);
    }
}

namespace
{
    // The bound function is a plain function with no state of its own, so a global counts its
    // calls.
    int calls = 0;

    // Lua's first argument is at stack index 1. Returning 1 hands the one pushed number back to
    // Lua.
    int PushTwiceTheArgument(Script& script)
    {
        ++calls;
        lua_Number value = lua_tonumberx(script.state, 1, nullptr);
        lua_pushnumber(script.state, value * 2);
        return 1;
    }
}

TEST(Script, BoundFunctionsReceiveTheScript)
{
    Script script;
    lua_newtable(script.state);
    // Stores the function in the table on top of the stack. The table stays there for
    // lua_setglobal to take as Game.
    script.SetTableFunction("Twice", PushTwiceTheArgument);
    EXPECT_EQ(lua_gettop(script.state), 1);
    lua_setglobal(script.state, "Game");

    calls = 0;
    ASSERT_TRUE(script.Get("Game.Twice(21)"));
    EXPECT_EQ(lua_tonumberx(script.state, -1, nullptr), 42);
    EXPECT_EQ(calls, 1);
    lua_settop(script.state, 0);

    // Once a script overwrites the pointer, the function is no longer called.
    for (const char* replacement : {"BraxCore_Script = nil", "BraxCore_Script = 5", "BraxCore_Script = {}"})
    {
        SCOPED_TRACE(replacement);
        ASSERT_TRUE(script.Execute(replacement));
        // select('#', ...) counts what the call returned, so 0 means it returned nothing at all
        // rather than nil.
        ASSERT_TRUE(script.Get("select('#', Game.Twice(21))"));
        EXPECT_EQ(lua_tointegerx(script.state, -1, nullptr), 0);
        lua_settop(script.state, 0);
    }
    // The count is still 1: none of the three calls made after the overwrite reached
    // PushTwiceTheArgument.
    EXPECT_EQ(calls, 1);
}
