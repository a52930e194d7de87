/*
 * Builds a whole GUI Server with a shared font server and collects its errors, warnings and logs
 * in ScriptMessages. It offers helpers that run Lua in the server's script state, evaluate
 * expressions to text and look elements up by id. Run and Eval both reset the Lua stack to the
 * height they found, so tests can check that the stack ends empty.
 */
#pragma once

#include <BraxGUI/Element.h>
#include <BraxGUI/Server.h>
#include <BraxGUI/ServerEventHandler.h>

#include <BraxType/FontServer.h>

#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <vector>

// Keeps every message that reaches the GUI server's handler.
class ScriptMessages : public BraxGUI::ServerEventHandler
{
public:
    void OnError(const char* message) override { this->errors.push_back(message); }
    // Warnings go into the same list as errors, so a test that expects no errors also expects no
    // warnings.
    void OnWarning(const char* message) override { this->errors.push_back(message); }
    void OnLog(const char* message) override { this->logs.push_back(message); }

    std::vector<std::string> errors;
    std::vector<std::string> logs;
};

// A GUI server whose Lua state the tests drive directly.
class ScriptTest : public ::testing::Test
{
protected:
    // Members are built in declaration order, so messages exists before server. The handler is
    // only assigned after the server is built, so messages produced while constructing the server
    // do not reach it.
    ScriptTest() : server(&Fonts()) { this->server.eventHandler = &this->messages; }

    static BraxType::FontServer& Fonts()
    {
        // Function-local statics: one font server for every test in the process. The font
        // directory is loaded only on the first call, and the result of that load is ignored.
        static BraxType::FontServer fonts("guiscript-tests-fonts.cache");
        static bool loaded = fonts.cache.LoadDirectory("/usr/share/fonts/truetype/dejavu");
        (void)loaded;
        return fonts;
    }

    lua_State* State() { return this->server.scriptServer.script.state; }

    // Runs Lua and expects it to succeed.
    void Run(const char* code)
    {
        int top = lua_gettop(State());
        bool ok = this->server.scriptServer.script.Execute(code);
        // On failure, prints the value on top of the stack as the error text, or "?" when that
        // value is not text.
        EXPECT_TRUE(ok) << code << ": " << (lua_tostring(State(), -1) ? lua_tostring(State(), -1) : "?");
        lua_settop(State(), top);
    }

    // The value of a Lua expression through tostring, "error: ..." when it fails.
    std::string Eval(const char* expression)
    {
        lua_State* state = State();
        int top = lua_gettop(state);
        bool ok = this->server.scriptServer.script.Get(expression);
        std::string result;
        // If Get pushed nothing, the result is "(nothing)". Otherwise the pushed value, or the
        // error message on failure, goes through the global tostring.
        if (lua_gettop(state) == top)
            result = "(nothing)";
        else
        {
            lua_getglobal(state, "tostring");
            lua_pushvalue(state, -2);
            lua_call(state, 1, 1);
            result = (ok ? "" : "error: ") + std::string(lua_tostring(state, -1));
        }
        lua_settop(state, top);
        return result;
    }

    // Null when no element has the id.
    BraxGUI::Element* Get(const char* id) { return this->server.GetElementByID(id); }

    ScriptMessages messages;
    BraxGUI::Server server;
};
