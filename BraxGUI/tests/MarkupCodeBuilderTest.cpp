/*
 * Checks that AppendLuaStringLiteral produces Lua literals that read back as their exact bytes.
 * Checks that BuildMarkupCode turns a chain of element descriptors into style sheet text, a Lua
 * chunk and an advanced id counter. Descriptors are built in a deque the way the loader builds
 * them, each pointing at its parent by address and at the next one in document order. Each
 * expected chunk starts with the header line and wraps every element's body in the Element
 * helper's create, lock, unlock and refresh lines. Every generated chunk is also compiled in a
 * fresh Lua state, and one test runs a chunk against stub Server tables to show that typed text
 * stays data.
 */
#include <BraxGUI/LuaStringLiteral.h>
#include <BraxGUI/MarkupCodeBuilder.h>

#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

using namespace BraxGUI;

namespace
{
    // Compiles "return <literal>" in a bare Lua state and gives back the bytes.
    std::string EvaluateLiteral(const std::string& literal, bool& compiled)
    {
        // No libraries are opened, so only the literal's own syntax is evaluated and any escape it
        // uses must be a plain lexical one.
        lua_State* state = luaL_newstate();
        std::string chunk = "return " + literal;
        // compiled is true only if the chunk parses, runs without error and leaves a string, so a
        // literal that evaluates to a number or nil counts as a failure.
        compiled = luaL_loadstring(state, chunk.c_str()) == LUA_OK && lua_pcall(state, 0, 1, 0) == LUA_OK &&
                   lua_type(state, -1) == LUA_TSTRING;
        std::string value;
        if (compiled)
        {
            // Reading with an explicit length keeps embedded NUL bytes that a C-string copy would
            // cut off, as the "nul\0byte" case needs.
            std::size_t length = 0;
            const char* text = lua_tolstring(state, -1, &length);
            value.assign(text, length);
        }
        lua_close(state);
        return value;
    }

    // Descriptors as the loader makes them; parent is an index into the same list or -1.
    struct DescriptorFields
    {
        const char* id;
        const char* parentid;
        const char* styleclass;
        const char* style;
        const char* text;
        // Must name an earlier entry, because the parent is looked up before the current entry is
        // pushed.
        int parent;
    };

    class Descriptors
    {
    public:
        explicit Descriptors(const std::vector<DescriptorFields>& fieldsList)
        {
            for (const DescriptorFields& fields : fieldsList)
            {
                // push_back on a deque never moves existing elements, so this address stays valid
                // while later entries are added.
                ElementDescriptor* parent = fields.parent >= 0 ? &this->list[fields.parent] : nullptr;
                // next starts null and is set when the following entry is pushed; ownsId starts
                // false, so the destructor frees only ids that were marked as owned after
                // construction.
                this->list.push_back({"div", fields.id, fields.parentid, fields.styleclass, fields.style, fields.text,
                                      nullptr, parent, false});
                // Links the previous entry to the new one, forming the document-order chain that
                // BuildMarkupCode walks from First().
                if (this->list.size() > 1)
                    this->list[this->list.size() - 2].next = &this->list.back();
            }
        }

        // Owned ids are released with free, so they must come from malloc-family allocation.
        ~Descriptors()
        {
            for (ElementDescriptor& descriptor : this->list)
            {
                if (descriptor.ownsId)
                    std::free(const_cast<char*>(descriptor.id));
            }
        }

        // Returns null for an empty list, which the "no element, no code" case passes to the
        // builder.
        ElementDescriptor* First() { return this->list.empty() ? nullptr : &this->list.front(); }

        // A deque keeps the addresses that parent and next point at.
        std::deque<ElementDescriptor> list;
    };

    // Every non-empty expected chunk starts with this line, which declares the local that each
    // element block reassigns.
    const char* const header = "local newelement = nil;\n";

    // createId must already be a quoted Lua literal. The body goes between locking and unlocking
    // style refresh, so the attach, class and text lines all run before the single RefreshStyle.
    std::string Element(const std::string& createId, const std::string& body)
    {
        return "newelement = Server.Element:Create(" + createId + ");\n" +
               "newelement:LockStyleRefreshing();\n" + body +
               "newelement:UnlockStyleRefreshing();\n"
               "newelement:RefreshStyle();\n";
    }
}

// Each text targets one escaping hazard. The NUL followed by "123" checks that a decimal escape is
// not extended by the digits after it, since Lua reads up to three digits; "\0123" would otherwise
// come back as byte 10 followed by "3".
TEST(LuaStringLiteralTest, EveryTextReadsBackAsItsOwnBytes)
{
    const std::string texts[] = {
        "",
        "plain",
        "Don't",
        "back\\slash and \\n that is no line feed",
        "line\nfeed\r\nand tab\t",
        std::string("nul\0byte", 8),
        std::string("nul before digits \0" "123", 22),
        "\x1b" "Lua",
        "\"double\" quotes and ]] brackets",
        "caf\xc3\xa9 \xe2\x82\xac",
        "'); os.exit(1) --",
        "\x7f" "delete",
    };
    for (const std::string& text : texts)
    {
        SCOPED_TRACE(text);
        std::string literal;
        // The literal is appended to an empty string, so it is the whole expression that follows
        // "return".
        AppendLuaStringLiteral(literal, text.data(), text.size());
        bool compiled = false;
        std::string value = EvaluateLiteral(literal, compiled);
        EXPECT_TRUE(compiled) << literal;
        EXPECT_EQ(value, text);
    }
}

TEST(MarkupCodeBuilderTest, GeneratedCode)
{
    struct Case
    {
        const char* name;
        std::vector<DescriptorFields> descriptors;
        // The id counter before building; counterAfter is the value expected once the builder has
        // advanced it in place.
        std::int32_t counter;
        std::string style;
        std::string lua;
        std::int32_t counterAfter;
    };
    // Generated ids are "__E" plus the counter, and the counter rises only for elements without an
    // id: starting at 7, two anonymous elements become __E7 and __E8 and leave 9. Only explicit
    // ids get a _G global. A parentid wins over the enclosing element. Class words are split on
    // whitespace into empty rules listed after the element's own rule. Neither a null text nor an
    // empty text produces SetText, and _Root is never attached.
    const Case cases[] = {
        {"two top elements without ids get generated ids, no globals and the root as parent",
         {{nullptr, nullptr, nullptr, nullptr, "", -1}, {nullptr, nullptr, nullptr, nullptr, "", -1}},
         0,
         "#__E0{}\n#__E1{}\n",
         std::string(header) +
             Element("'__E0'", "Server._Elems['_Root']:AttachChild(newelement);\n"
                               "newelement:AttachStyleClass('*');\n"
                               "newelement:AttachStyleClass('#__E0');\n") +
             Element("'__E1'", "Server._Elems['_Root']:AttachChild(newelement);\n"
                               "newelement:AttachStyleClass('*');\n"
                               "newelement:AttachStyleClass('#__E1');\n"),
         2},
        {"a later document continues the count; an enclosed element gets its parent's generated id",
         {{nullptr, nullptr, nullptr, nullptr, nullptr, -1}, {nullptr, nullptr, nullptr, nullptr, "", 0}},
         7,
         "#__E7{}\n#__E8{}\n",
         std::string(header) +
             Element("'__E7'", "Server._Elems['_Root']:AttachChild(newelement);\n"
                               "newelement:AttachStyleClass('*');\n"
                               "newelement:AttachStyleClass('#__E7');\n") +
             Element("'__E8'", "Server._Elems['__E7']:AttachChild(newelement);\n"
                               "newelement:AttachStyleClass('*');\n"
                               "newelement:AttachStyleClass('#__E8');\n"),
         9},
        {"an element inside b is attached to b, or to its parentid c wherever it stands",
         {{"b", nullptr, nullptr, nullptr, "", -1}, {"a", nullptr, nullptr, nullptr, "", 0},
          {"d", "c", nullptr, nullptr, "", 0}},
         0,
         "#b{}\n#a{}\n#d{}\n",
         std::string(header) +
             Element("'b'", "_G['b'] = newelement;\n"
                            "Server._Elems['_Root']:AttachChild(newelement);\n"
                            "newelement:AttachStyleClass('*');\n"
                            "newelement:AttachStyleClass('#b');\n") +
             Element("'a'", "_G['a'] = newelement;\n"
                            "Server._Elems['b']:AttachChild(newelement);\n"
                            "newelement:AttachStyleClass('*');\n"
                            "newelement:AttachStyleClass('#a');\n") +
             Element("'d'", "_G['d'] = newelement;\n"
                            "Server._Elems['c']:AttachChild(newelement);\n"
                            "newelement:AttachStyleClass('*');\n"
                            "newelement:AttachStyleClass('#d');\n"),
         0},
        {"class words make empty rules and are attached between '*' and the own class",
         {{"x", nullptr, " big  red\n", "width: 10px; color: #fff;", "", -1}},
         0,
         "#x{width: 10px; color: #fff;}\nbig{}\nred{}\n",
         std::string(header) +
             Element("'x'", "_G['x'] = newelement;\n"
                            "Server._Elems['_Root']:AttachChild(newelement);\n"
                            "newelement:AttachStyleClass('*');\n"
                            "newelement:AttachStyleClass('big');\n"
                            "newelement:AttachStyleClass('red');\n"
                            "newelement:AttachStyleClass('#x');\n"),
         0},
        {"text words are joined by single spaces",
         {{"t", nullptr, nullptr, nullptr, " \n  Hello \n\t world  \n", -1}},
         0,
         "#t{}\n",
         std::string(header) +
             Element("'t'", "_G['t'] = newelement;\n"
                            "Server._Elems['_Root']:AttachChild(newelement);\n"
                            "newelement:AttachStyleClass('*');\n"
                            "newelement:AttachStyleClass('#t');\n"
                            "newelement:SetText('Hello world');\n"),
         0},
        {"quotes and backslashes are escaped wherever they stand",
         {{"it's", "p\\'q", "o'k", nullptr, "Don't \\' stop", -1}},
         0,
         "#it's{}\no'k{}\n",
         std::string(header) +
             Element("'it\\'s'", "_G['it\\'s'] = newelement;\n"
                                 "Server._Elems['p\\\\\\'q']:AttachChild(newelement);\n"
                                 "newelement:AttachStyleClass('*');\n"
                                 "newelement:AttachStyleClass('o\\'k');\n"
                                 "newelement:AttachStyleClass('#it\\'s');\n"
                                 "newelement:SetText('Don\\'t \\\\\\' stop');\n"),
         0},
        {"the root has no parent",
         {{"_Root", nullptr, nullptr, nullptr, "", -1}},
         0,
         "#_Root{}\n",
         std::string(header) + Element("'_Root'", "_G['_Root'] = newelement;\n"
                                                  "newelement:AttachStyleClass('*');\n"
                                                  "newelement:AttachStyleClass('#_Root');\n"),
         0},
        {"no element, no code", {}, 3, "", "", 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh descriptor list and its own counter copy, because the builder
        // advances the counter through the reference.
        Descriptors descriptors(c.descriptors);
        std::int32_t counter = c.counter;
        MarkupCode code;
        BuildMarkupCode(descriptors.First(), counter, code);
        EXPECT_EQ(code.styleText, c.style);
        EXPECT_EQ(code.luaText, c.lua);
        EXPECT_EQ(counter, c.counterAfter);

        // The chunk is only compiled, not run, because a bare state has no Server table; this
        // proves the expected text is itself valid Lua.
        lua_State* state = luaL_newstate();
        EXPECT_EQ(luaL_loadstring(state, code.luaText.c_str()), LUA_OK) << lua_tostring(state, -1);
        lua_close(state);
    }
}

// The text tries to close its literal and run a statement of its own.
TEST(MarkupCodeBuilderTest, TextCannotEscapeItsLiteral)
{
    // The chunk must set exactly the typed text and do nothing else.
    Descriptors descriptors({{"field", nullptr, nullptr, nullptr, "'); Injected = true; x = ('", -1}});
    std::int32_t counter = 0;
    MarkupCode code;
    BuildMarkupCode(descriptors.First(), counter, code);

    lua_State* state = luaL_newstate();
    // The standard libraries are needed because the stub calls setmetatable.
    luaL_openlibs(state);
    // The stub's element records each SetText call and answers any other method with a no-op
    // function through __index. Create and every _Elems lookup return that same element.
    const char* stub =
        "Texts = {}\n"
        "local element = {}\n"
        "function element:SetText(text) Texts[#Texts + 1] = text end\n"
        "setmetatable(element, {__index = function() return function() end end})\n"
        "Server = {Element = {Create = function() return element end}, _Elems = setmetatable({}, "
        "{__index = function() return element end})}\n";
    ASSERT_EQ(luaL_dostring(state, stub), LUA_OK) << lua_tostring(state, -1);
    ASSERT_EQ(luaL_dostring(state, code.luaText.c_str()), LUA_OK) << lua_tostring(state, -1);
    // Injected stays nil only if the text never ran as code.
    lua_getglobal(state, "Injected");
    EXPECT_TRUE(lua_isnil(state, -1));
    ASSERT_EQ(luaL_dostring(state, "return Texts[1]"), LUA_OK);
    EXPECT_STREQ(lua_tostring(state, -1), "'); Injected = true; x = ('");
    lua_close(state);
}
