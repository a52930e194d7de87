/*
 * Tests the Lua bridge of the GUI. It covers the globals a fresh ScriptServer defines, how logs
 * and errors reach an event handler, the element objects scripts create and the native tree behind
 * them, and how C++ events reach Lua handlers. Tests without a fixture use a bare ScriptServer
 * with a ScriptRecorder. The fixture tests use a whole Server through ScriptTest. Most tests check
 * that the Lua stack ends at the height it started at, because every caller shares one state.
 */
#include "ScriptTestFixture.h"

#include <BraxGUI/ScriptServer.h>
#include <BraxGUI/ScriptServerEventHandler.h>

#include <string>
#include <vector>

using namespace BraxGUI;

namespace
{
    class ScriptRecorder : public ScriptServerEventHandler
    {
    public:
        // A null message is stored as "(null)", so an error without text is still counted.
        void OnError(const char* message) override { this->errors.push_back(message ? message : "(null)"); }
        void OnLog(const char* message) override { this->logs.push_back(message); }

        std::vector<std::string> errors;
        std::vector<std::string> logs;
    };

    // Expects script.Get to push the value of the expression. It passes a copy of that value to
    // the global tostring and copies the text. Resetting to the starting height then pops the
    // value and the tostring result together. Unlike the fixture's Eval, it has no case for Get
    // pushing nothing.
    std::string EvalIn(ScriptServer& scripts, const char* expression)
    {
        lua_State* state = scripts.script.state;
        int top = lua_gettop(state);
        EXPECT_TRUE(scripts.script.Get(expression)) << expression;
        lua_getglobal(state, "tostring");
        lua_pushvalue(state, -2);
        lua_call(state, 1, 1);
        std::string result = lua_tostring(state, -1);
        lua_settop(state, top);
        return result;
    }
}

TEST(ScriptServerDefaultsTest, TheStateHoldsSystemAndTheLibrary)
{
    ScriptServer scripts;
    // A new state starts with an empty stack.
    EXPECT_EQ(lua_gettop(scripts.script.state), 0);
    // Counts the function-valued entries of System. The answer must be 25, the number of names
    // listed below, so any extra function fails this test.
    EXPECT_EQ(EvalIn(scripts, "(function() local n = 0 for _, f in pairs(System) do "
                              "if type(f) == 'function' then n = n + 1 end end return n end)()"),
              "25");
    for (const char* name : {"Log", "_CreateNewElement", "_DeleteElement", "_GetElementID", "_AttachChild",
                             "_DetachChild", "_IsAncestor", "_IsChild", "_AttachStyleClass", "_DetachStyleClass",
                             "_GetStyle", "_SetStyle", "_Show", "_Hide", "_GetText", "_SetText", "_GetWidth", "_GetHeight",
                             "_GetInnerWidth", "_GetInnerHeight", "_IsVisible", "_LockStyleRefreshing",
                             "_UnlockStyleRefreshing", "_RefreshStyle", "_ValidateText"})
        EXPECT_EQ(EvalIn(scripts, (std::string("type(System.") + name + ")").c_str()), "function") << name;
    EXPECT_EQ(EvalIn(scripts, "type(Server.New)"), "function");
    // next returning nil means the table is empty.
    EXPECT_EQ(EvalIn(scripts, "next(Server._Elems)"), "nil");
    // Each of the nine button watcher tables starts empty.
    for (const char* watchers : {"LMBDown", "RMBDown", "MMBDown", "LMBUp", "RMBUp", "MMBUp", "LMBDoubleClick",
                                 "RMBDoubleClick", "MMBDoubleClick"})
        EXPECT_EQ(EvalIn(scripts, (std::string("next(Server.") + watchers + "Watchers)").c_str()), "nil");
    EXPECT_EQ(EvalIn(scripts, "_ScriptServer == BraxCore_Script"), "true");
    // EvalIn left nothing behind after all its calls.
    EXPECT_EQ(lua_gettop(scripts.script.state), 0);
}

TEST(ScriptServerDefaultsTest, LogTakesOneTextOrNumber)
{
    ScriptServer scripts;
    ScriptRecorder recorder;
    scripts.eventHandler = &recorder;
    // Only a call with exactly one string or number logs anything. Two arguments, no argument and
    // a table are all dropped. The number 5 arrives as "5", and "%s%n" arrives unchanged, so the
    // message is never used as a format.
    ASSERT_TRUE(scripts.ExecuteChunk("System.Log('a', 'b') System.Log() System.Log({}) System.Log(5) "
                                     "System.Log('%s%n')"));
    EXPECT_EQ(recorder.logs, (std::vector<std::string>{"5", "%s%n"}));
}

TEST(ScriptServerDefaultsTest, ErrorsAreReportedAsData)
{
    ScriptServer scripts;
    ScriptRecorder recorder;
    scripts.eventHandler = &recorder;
    struct Case
    {
        const char* chunk;
        const char* message;
    };
    // Level 0 keeps the message free of a position prefix, and a number is turned into text. Nil,
    // a table and even a table with __tostring all give the same fixed message, so __tostring is
    // not consulted. For the binary and the malformed chunk only the error count is checked, not
    // the text.
    const Case cases[] = {
        {"error('%s%s%n', 0)", "%s%s%n"},
        {"error(42, 0)", "42"},
        {"error(nil)", "ScriptServer::ExecuteChunk() - Lua error without a message."},
        {"error({})", "ScriptServer::ExecuteChunk() - Lua error without a message."},
        {"error(setmetatable({}, {__tostring = function() return 'x' end}))",
         "ScriptServer::ExecuteChunk() - Lua error without a message."},
        {"\x1bLua binary", nullptr},
        {"this is not Lua", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.chunk);
        recorder.errors.clear();
        EXPECT_FALSE(scripts.ExecuteChunk(c.chunk));
        // Each failing chunk reports exactly one error and leaves the stack empty.
        ASSERT_EQ(recorder.errors.size(), 1u);
        if (c.message != nullptr)
        {
            EXPECT_EQ(recorder.errors[0], c.message);
        }
        EXPECT_EQ(lua_gettop(scripts.script.state), 0);
    }

    recorder.errors.clear();
    EXPECT_FALSE(scripts.ExecuteFile("/nonexistent/script.lua"));
    EXPECT_EQ(recorder.errors, (std::vector<std::string>{"Could not find file: /nonexistent/script.lua"}));
    recorder.errors.clear();
    // The data file's script sets CounterRuns, which reads 1 after a single run.
    EXPECT_TRUE(scripts.ExecuteFile(BRAX_TEST_DATA_DIR "/markup/counter.lua"));
    EXPECT_TRUE(recorder.errors.empty());
    EXPECT_EQ(EvalIn(scripts, "CounterRuns"), "1");
    EXPECT_EQ(lua_gettop(scripts.script.state), 0);
}

using ScriptServerTest = ScriptTest;

TEST_F(ScriptServerTest, ElementObjectsAndTheirTree)
{
    // The global box is set to nil and b is local, yet the object is still reachable through
    // Server._Elems under its id. The second AttachChild of the same child must not add it twice.
    Run("box = nil; local b = Server.Element:Create('box'); parent = Server.Element:Create('parent');"
        "parent:AttachChild(b); parent:AttachChild(b)");
    EXPECT_EQ(Eval("box"), "nil");
    EXPECT_EQ(Eval("Server._Elems.box:GetID()"), "box");
    ASSERT_NE(Get("box"), nullptr);
    EXPECT_EQ(Get("box")->parent, Get("parent"));
    // One child, although AttachChild was called twice.
    EXPECT_EQ(Eval("#parent.Children"), "1");
    EXPECT_EQ(Eval("parent.Children[1] == Server._Elems.box"), "true");
    EXPECT_EQ(Eval("parent:IsChild(Server._Elems.box)"), "true");
    EXPECT_EQ(Eval("Server._Elems.box:IsAncestor(parent)"), "true");

    Run("parent:DetachChild(Server._Elems.box)");
    EXPECT_EQ(Eval("#parent.Children"), "0");
    EXPECT_EQ(Eval("Server._Elems.box.Parent"), "nil");
    EXPECT_EQ(Get("box")->parent, nullptr);

    // An element under itself or its own child would make every walk of the tree endless.
    Run("Server._Elems.box:AttachChild(parent); System._AttachChild(Server._Elems.box._ptr, parent._ptr)");
    // The method call put parent under box. The raw System call that follows is refused with the
    // single error below and leaves box without a parent.
    EXPECT_EQ(Get("parent")->parent, Get("box"));
    EXPECT_EQ(Get("box")->parent, nullptr);
    EXPECT_EQ(messages.errors, (std::vector<std::string>{
                                   "System._AttachChild() - An element cannot be attached below itself."}));
}

// A deletion files the ids of its subtree away together at its end: until
// then each deleted id is found by no lookup, and an element a script makes
// under a deleted id in the meantime keeps its entry.
TEST_F(ScriptServerTest, IdsOfADeletedSubtreeAreGoneAtOnceAndReusable)
{
    // Wraps Server.RemoveElementByID so that, while p's subtree is being deleted, removing 'b'
    // creates a new element with the id 'a'.
    Run("local p = Server.Element:Create('p');"
        "for _, id in ipairs({'a', 'b', 'c'}) do p:AttachChild(Server.Element:Create(id)) end;"
        "Server.Element:Create('z');"
        "local remove = Server.RemoveElementByID;"
        "function Server.RemoveElementByID(id)"
        "  remove(id);"
        "  if id == 'b' then Server.Element:Create('a') end "
        "end");
    Element* oldA = Get("a");
    server.DeleteElement(Get("p"), true);

    Element* newA = server.GetElementByID("a");
    ASSERT_NE(newA, nullptr);
    // The id 'a' now finds the new element, not the deleted one.
    EXPECT_NE(newA, oldA);
    for (const char* id : {"p", "b", "c"})
        EXPECT_EQ(server.GetElementByID(id), nullptr) << id;
    EXPECT_NE(server.GetElementByID("z"), nullptr);
    std::vector<std::string> filed;
    // Reads the id table in buffer order. Only the root, the new 'a' and 'z' remain.
    for (std::uint32_t index = 0; index < server.elementsByID.count; ++index)
        filed.push_back(server.elementsByID.buffer[index]->key);
    EXPECT_EQ(filed, (std::vector<std::string>{"_Root", "a", "z"}));
    EXPECT_TRUE(messages.errors.empty());
}

TEST_F(ScriptServerTest, OnlyLiveElementsOfThisServerAreTaken)
{
    Run("gone = Server.Element:Create('gone'); kept = Server.Element:Create('kept')");
    Run("goneptr = gone._ptr; gone:Delete()");
    EXPECT_EQ(Get("gone"), nullptr);
    lua_pushlightuserdata(State(), &this->messages);
    lua_setglobal(State(), "foreign");
    // Stale, foreign, full and missing userdata all read as no element.
    EXPECT_EQ(Eval("System._GetElementID(goneptr)"), "(nothing)");
    EXPECT_EQ(Eval("System._GetElementID(foreign)"), "(nothing)");
    EXPECT_EQ(Eval("System._GetElementID(BraxCore_Script)"), "(nothing)");
    EXPECT_EQ(Eval("System._GetElementID(io.stdout)"), "(nothing)");
    EXPECT_EQ(Eval("System._GetWidth()"), "(nothing)");
    // Run expects success, so calls on a foreign or stale pointer must fail quietly. kept gaining
    // no child shows the attach did nothing.
    Run("System._SetText(foreign, 'x'); System._LockStyleRefreshing(goneptr); System._AttachChild(goneptr, kept._ptr)");
    EXPECT_EQ(Get("kept")->firstChild, nullptr);
    EXPECT_EQ(Eval("System._GetElementID(kept._ptr)"), "kept");

    // A script that points "_ScriptServer" elsewhere switches the functions off.
    Run("_ScriptServer = foreign");
    // Once _ScriptServer no longer matches, even a live element's pointer gives nothing, and Log
    // no longer reaches the handler.
    EXPECT_EQ(Eval("System._GetElementID(kept._ptr)"), "(nothing)");
    Run("System.Log('not logged')");
    EXPECT_TRUE(messages.logs.empty());
}

TEST_F(ScriptServerTest, StyleTextAndSizeFunctions)
{
    Run("w = Server.New(\"<div id='w' style='height: 30px'>Hello</div>\")");
    EXPECT_EQ(Eval("w:GetID()"), "w");
    Run("w:SetWidth(120)");
    // A plain number given to SetWidth is stored with a px unit.
    EXPECT_EQ(Eval("w:GetStyle('width')"), "120px");
    EXPECT_EQ(Eval("w:GetStyle('height')"), "30px");
    EXPECT_EQ(Eval("w:GetText()"), "Hello");
    Run("w:SetText('Bye')");
    EXPECT_EQ(Eval("w:GetText()"), "Bye");
    Run("w:SetText('')");
    // Empty text reads back as nil, not as an empty string.
    EXPECT_EQ(Eval("w:GetText()"), "nil");
    EXPECT_EQ(Eval("w:IsVisible()"), "true");
    Run("w:Hide()");
    EXPECT_EQ(Eval("w:IsVisible()"), "false");
    Run("w:Show(); w:Disable()");
    // Disable shows up as the 'enabled' style being false.
    EXPECT_EQ(Eval("w:GetStyle('enabled')"), "false");

    Run("w:UnlockStyleRefreshing()");
    // Unlocking an unlocked element leaves the count at 0, not below it.
    EXPECT_EQ(Get("w")->styleStack.refreshLock, 0);
    Run("w:LockStyleRefreshing(); w:LockStyleRefreshing(); w:UnlockStyleRefreshing()");
    // Locks are counted: two locks and one unlock leave 1.
    EXPECT_EQ(Get("w")->styleStack.refreshLock, 1);

    Run("noOwnClass = Server.Element:Create('noOwnClass')");
    // An element made without markup has no style of its own to read. A GetStyle call without a
    // name also pushes nothing.
    EXPECT_EQ(Eval("noOwnClass:GetStyle('width')"), "(nothing)");
    EXPECT_EQ(Eval("w:GetStyle()"), "(nothing)");
}

TEST_F(ScriptServerTest, ServerNew)
{
    // Server.New returns the object for the markup's top element, filed in _Elems under its id.
    // The nested div becomes its child.
    EXPECT_EQ(Eval("Server.New(\"<div id='a'><div id='b'/></div>\") == Server._Elems.a"), "true");
    EXPECT_EQ(Get("b")->parent, Get("a"));
    // Called with no argument, Server.New raises a Lua error, and the same text also reaches the
    // server's error handler.
    EXPECT_EQ(Eval("Server.New()"), "error: Script Error: Server.New() called with invalid arguments. Should take "
                                     "a string of XML as it's only argument.");
    EXPECT_EQ(messages.errors, (std::vector<std::string>{"Script Error: Server.New() called with invalid "
                                                         "arguments. Should take a string of XML as it's only "
                                                         "argument."}));
    messages.errors.clear();
    // Through pcall, markup that is only text gives back exactly two values.
    EXPECT_EQ(Eval("select('#', pcall(Server.New, '<nothing-but-text'))"), "2");
    // Markup holding only a comment makes Server.New fail.
    EXPECT_EQ(Eval("(pcall(Server.New, '<!-- no element -->'))"), "false");
    EXPECT_EQ(lua_gettop(State()), 0);
}

TEST_F(ScriptServerTest, KeyDownAndCallEventsFalseRule)
{
    Run("k = Server.Element:Create('k'); calls = {}");
    Element* k = Get("k");
    ASSERT_NE(k, nullptr);
    // With no handlers at all, OnKeyDown returns true.
    EXPECT_TRUE(server.scriptServer.OnKeyDown(k, 65));

    Run("k:OnKeyDown(function(data) calls[#calls + 1] = 'first ' .. data.key return false end);"
        "k:OnKeyDown(function(data) calls[#calls + 1] = 'second' return true end)");
    // The first handler returns false, so the result is false. The second handler still runs, and
    // data.key carries 65.
    EXPECT_FALSE(server.scriptServer.OnKeyDown(k, 65));
    EXPECT_EQ(Eval("table.concat(calls, ',')"), "first 65,second");

    struct Case
    {
        const char* handlers;
        bool result;
    };
    // Only a literal false makes the result false. No return value, nil, 0, the string 'false' and
    // a raised error all count as true.
    const Case cases[] = {
        {"", true},
        {"return nil", true},
        {"", true},
        {"return 0", true},
        {"return 'false'", true},
        {"return false", false},
        {"error('boom')", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.handlers);
        std::string code = std::string("k.EventHandlers.OnKeyDown = {function() ") + c.handlers + " end}";
        Run(code.c_str());
        EXPECT_EQ(server.scriptServer.OnKeyDown(k, 1), c.result);
    }
    // A false from any handler wins, the ones after it still run.
    Run("calls = {}; k.EventHandlers.OnKeyDown = {function() calls[#calls + 1] = 1 return false end,"
        "function() calls[#calls + 1] = 2 end}");
    // Calling the object's OnKeyDown from Lua with a data table fires the handlers and returns the
    // same combined result.
    EXPECT_EQ(Eval("k:OnKeyDown({key = 3})"), "false");
    EXPECT_EQ(Eval("#calls"), "2");
    EXPECT_EQ(lua_gettop(State()), 0);
}

TEST_F(ScriptServerTest, RaisingKeepsTheStackAndSurvivesFailingHandlers)
{
    Run("f = Server.Element:Create('f'); presses = 0;"
        "f:OnKeyPressed(function() presses = presses + 1 error('handler fails') end);"
        "f:OnKeyDown(function() error({}) end);"
        "f:OnMouseMove(function(d) error(nil) end)");
    Element* f = Get("f");
    // A value pushed before the events must still be on top afterwards. This shows each dispatch
    // restores the height it found instead of clearing the stack.
    lua_pushstring(State(), "caller's value");
    int top = lua_gettop(State());
    // A thousand rounds would make even a one-slot leak per dispatch show up in the stack height.
    for (int press = 0; press < 1000; ++press)
    {
        server.scriptServer.OnKeyPressed(f, 'a');
        EXPECT_TRUE(server.scriptServer.OnKeyDown(f, 'a'));
        server.scriptServer.OnKeyUp(f, 'a');
        server.scriptServer.OnMouseMove(f, 1, 2);
        server.scriptServer.OnLMBDown(f);
    }
    EXPECT_EQ(lua_gettop(State()), top);
    EXPECT_STREQ(lua_tostring(State(), -1), "caller's value");
    lua_settop(State(), 0);
    EXPECT_EQ(Eval("presses"), "1000");
    // Errors raised by handlers, whether a string, a table or nil, are not passed to the server's
    // error handler.
    EXPECT_TRUE(messages.errors.empty());

    // Broken tables and metatables are skipped the same way.
    Element* other = server.CreateElement("orphan");
    // Run keeps each breakage in place, so they pile up: f becomes a number, then _Elems raises on
    // lookup, then _Elems goes away, then Server itself is replaced. Every dispatch must still
    // return with an empty stack.
    for (const char* breakage : {"", "Server._Elems.f = 5", "setmetatable(Server._Elems, {__index = function() error('x') end})",
                                 "Server._Elems = nil", "Server = 1"})
    {
        SCOPED_TRACE(breakage);
        Run(breakage);
        server.scriptServer.OnPressed(other);
        server.scriptServer.OnMouseWheel(f, 1, 2, 3);
        server.scriptServer.OnRMBUp(f);
        server.scriptServer.RemoveElementByID(other);
        EXPECT_EQ(lua_gettop(State()), 0);
    }
}

TEST_F(ScriptServerTest, EventsCarryTheirData)
{
    Run("e = Server.Element:Create('e'); log = {};"
        "local function add(text) log[#log + 1] = text end;"
        "e:OnMouseEnter(function(d) add('enter ' .. tostring(d)) end);"
        "e:OnPressed(function(d) add('pressed') end);"
        "e:OnSize(function(d) add('size ' .. d.width .. 'x' .. d.height) end);"
        "e:OnMouseMove(function(d) add('move ' .. d.x .. ',' .. d.y) end);"
        "e:OnMouseWheel(function(d) add('wheel ' .. d.delta .. ' ' .. d.x .. ',' .. d.y) end);"
        "e:OnKeyUp(function(d) add('up ' .. d.key) end);"
        "e:OnLMBDown(function(d) add('own LMBDown ' .. tostring(d)) end)");
    Element* e = Get("e");
    // The logged "nil" from tostring(d) shows that the mouse-enter and LMB-down handlers receive
    // no data table.
    server.scriptServer.OnMouseEnter(e);
    server.scriptServer.OnPressed(e);
    server.scriptServer.OnSize(e);
    server.scriptServer.OnMouseMove(e, 3, 4);
    server.scriptServer.OnMouseWheel(e, -120, 5, 6);
    // 0xF0000 reaches Lua unchanged as the number 983040.
    server.scriptServer.OnKeyUp(e, 0xF0000);
    server.scriptServer.OnLMBDown(e);
    // Called from Lua with no argument, OnSize fires the size handlers instead of registering one.
    Run("e:OnSize()");
    EXPECT_EQ(Eval("table.concat(log, '; ')"),
              "enter nil; pressed; size 0x0; move 3,4; wheel -120 5,6; up 983040; own LMBDown nil; size 0x0");
}

TEST_F(ScriptServerTest, WatchersHearOtherElementsPresses)
{
    Run("watcher = Server.Element:Create('watcher'); pressed = Server.Element:Create('pressed'); heard = {};"
        "watcher:WatchLMBDown(function(d) heard[#heard + 1] = d.receiver end)");
    server.scriptServer.OnLMBDown(Get("pressed"));
    // A right-button press is not heard by an LMB watcher, so only one entry is recorded.
    server.scriptServer.OnRMBDown(Get("pressed"));
    EXPECT_EQ(Eval("#heard"), "1");
    EXPECT_EQ(Eval("heard[1] == pressed"), "true");
    // WatchLMBDown with no function fires the watcher's own handlers, with the watcher itself as
    // the receiver.
    Run("watcher:WatchLMBDown()");
    EXPECT_EQ(Eval("heard[2] == watcher"), "true");

    // An element without an object raises nothing and leaves the stack alone.
    Element* bare = server.CreateElement("bare");
    // The count staying at 2 shows that a press on an element with no object does not reach the
    // watchers.
    server.scriptServer.OnLMBDown(bare);
    EXPECT_EQ(Eval("#heard"), "2");
    EXPECT_EQ(lua_gettop(State()), 0);
}

TEST_F(ScriptServerTest, DeletedElementsLeaveTheRegistry)
{
    Run("p = Server.New(\"<div id='p'><div id='c'/></div>\"); cptr = Server._Elems.c._ptr");
    server.DeleteElement(Get("p"), true);
    EXPECT_EQ(Eval("Server._Elems.c"), "nil");
    // Deleting p also empties the Children list of its Lua object.
    EXPECT_EQ(Eval("#p.Children"), "0");
    EXPECT_EQ(Eval("System._GetElementID(cptr)"), "(nothing)");
    // An object without a parent object stays filed, but its pointer is dead.
    EXPECT_EQ(Eval("Server._Elems.p == p"), "false");
    // The dead pointer makes GetID push nothing.
    EXPECT_EQ(Eval("p:GetID()"), "(nothing)");
}
