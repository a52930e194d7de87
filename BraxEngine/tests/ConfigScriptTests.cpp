/*
 * Tests of the engine's Lua configuration. CreateConfigScript builds the script with built-in
 * defaults, ExecuteConfigFile runs further files over it, and GetConfigInteger and GetLogFileName
 * read dotted keys and the LogFile value back. The fixture resets the engine configuration before
 * and after each test and runs inside a temporary working folder, where folder.Write creates the
 * config files. Most tests note the Lua stack height before a read or a file run and expect it
 * unchanged afterwards, so that neither leaves values behind on the stack.
 */
#include <BraxEngine/Config.h>
#include <BraxEngine/Log.h>

#include <BraxCore/IO.h>
#include <BraxCore/Script.h>

#include "EngineStateReset.h"
#include "TemporaryWorkingFolder.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <climits>
#include <string>

namespace
{
    class ConfigScriptTest : public testing::Test
    {
    protected:
        void SetUp() override { ResetEngineConfiguration(); }
        void TearDown() override { ResetEngineConfiguration(); }

        // This reads through configScript, so it is only called after CreateConfigScript has
        // succeeded.
        int StackTop() const { return lua_gettop(BraxEngine::configScript->state); }

        // As a member, the folder exists before SetUp and is removed only after TearDown, so every
        // file the test writes lives inside it.
        TemporaryWorkingFolder folder;
    };

    TEST_F(ConfigScriptTest, DefaultsGiveTheBuiltInValues)
    {
        ASSERT_TRUE(BraxEngine::CreateConfigScript());
        int top = StackTop();
        ASSERT_NE(BraxEngine::GetLogFileName(), nullptr);
        EXPECT_STREQ(BraxEngine::GetLogFileName(), "var/logs/engine.html");
        EXPECT_EQ(BraxEngine::GetConfigInteger("Display.Width"), 1280);
        EXPECT_EQ(BraxEngine::GetConfigInteger("Display.Height"), 720);
        EXPECT_EQ(BraxEngine::GetConfigInteger("Display.FOV"), 90);
        EXPECT_EQ(BraxEngine::GetConfigInteger("Display.Textures.Anisotropy"), 16);
        // An unknown field, an unknown table, a key naming a table rather than a number, and text
        // that is no key at all each read 0.
        EXPECT_EQ(BraxEngine::GetConfigInteger("Display.Missing"), 0);
        EXPECT_EQ(BraxEngine::GetConfigInteger("Nothing.Here"), 0);
        EXPECT_EQ(BraxEngine::GetConfigInteger("Display"), 0);
        EXPECT_EQ(BraxEngine::GetConfigInteger(")"), 0);
        EXPECT_EQ(StackTop(), top);
    }

    TEST_F(ConfigScriptTest, ReadsWithoutAScriptGiveNothing)
    {
        // With no script created, reads give 0 or null and running a file fails rather than
        // crashing.
        EXPECT_EQ(BraxEngine::GetConfigInteger("Display.Width"), 0);
        EXPECT_EQ(BraxEngine::GetLogFileName(), nullptr);
        EXPECT_FALSE(BraxEngine::ExecuteConfigFile("anything.lua"));
    }

    TEST_F(ConfigScriptTest, AFurtherFileOverridesOnlyWhatItAssigns)
    {
        folder.Write("mine.lua", "Display.Width = 1024\nLogFile = 'var/logs/mine.txt'\n");
        ASSERT_TRUE(BraxEngine::CreateConfigScript());
        int top = StackTop();
        EXPECT_TRUE(BraxEngine::ExecuteConfigFile("mine.lua"));
        EXPECT_EQ(StackTop(), top);
        // Assigning a field inside the default Display table keeps its other fields, such as
        // Height 720.
        EXPECT_EQ(BraxEngine::GetConfigInteger("Display.Width"), 1024);
        EXPECT_EQ(BraxEngine::GetConfigInteger("Display.Height"), 720);
        EXPECT_EQ(BraxEngine::GetConfigInteger("Display.Textures.Anisotropy"), 16);
        EXPECT_STREQ(BraxEngine::GetLogFileName(), "var/logs/mine.txt");
    }

    TEST_F(ConfigScriptTest, ADisplayTableHoldingOnlyWidthReplacesTheWholeTable)
    {
        folder.Write("display.lua", "Display = { Width = 800 }\n");
        ASSERT_TRUE(BraxEngine::CreateConfigScript());
        ASSERT_TRUE(BraxEngine::ExecuteConfigFile("display.lua"));
        int top = StackTop();
        EXPECT_EQ(BraxEngine::GetConfigInteger("Display.Width"), 800);
        // Here the file replaces Display itself, so the default Height and Textures fields are
        // gone and read 0.
        EXPECT_EQ(BraxEngine::GetConfigInteger("Display.Height"), 0);
        EXPECT_EQ(BraxEngine::GetConfigInteger("Display.Textures.Anisotropy"), 0);
        EXPECT_EQ(StackTop(), top);
    }

    TEST_F(ConfigScriptTest, IntegerReadsOfEveryKindOfValue)
    {
        struct Case { const char* value; int expected; };
        // Strings convert as Lua numbers, with spaces and hex accepted. Fractions are cut toward
        // zero, so -3.7 gives -3. Values out of range clamp: 2^31 is 2147483648, one past INT_MAX.
        // NaN reads 0, as does any value that is neither a number nor a string, even a table whose
        // __tostring would give '5'.
        const Case cases[] = {
            {"1024", 1024},
            {"'1024'", 1024},
            {"' 640 '", 640},
            {"'0x10'", 16},
            {"'wide'", 0},
            {"''", 0},
            {"-3.7", -3},
            {"3.99", 3},
            {"1e300", INT_MAX},
            {"-1e300", INT_MIN},
            {"2^31", INT_MAX},
            {"0/0", 0},
            {"true", 0},
            {"nil", 0},
            {"{}", 0},
            {"print", 0},
            {"setmetatable({}, { __tostring = function() return '5' end })", 0},
        };
        ASSERT_TRUE(BraxEngine::CreateConfigScript());
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.value);
            // Each case rewrites the same file and runs it on the same script, so every run
            // overwrites Display.Width.
            folder.Write("width.lua", std::string("Display.Width = ") + c.value + "\n");
            ASSERT_TRUE(BraxEngine::ExecuteConfigFile("width.lua"));
            int top = StackTop();
            EXPECT_EQ(BraxEngine::GetConfigInteger("Display.Width"), c.expected);
            EXPECT_EQ(StackTop(), top);
        }
    }

    TEST_F(ConfigScriptTest, KeysThatCannotBeEvaluatedReadZero)
    {
        // If Display is not a table, or its lookup raises an error, the read gives 0 and still
        // leaves the stack balanced.
        const char* const files[] = {
            "Display = 5",
            "Display = 'text'",
            "Display = setmetatable({}, { __index = function() error('no such field') end })",
        };
        ASSERT_TRUE(BraxEngine::CreateConfigScript());
        for (const char* file : files)
        {
            SCOPED_TRACE(file);
            folder.Write("broken.lua", file);
            ASSERT_TRUE(BraxEngine::ExecuteConfigFile("broken.lua"));
            int top = StackTop();
            EXPECT_EQ(BraxEngine::GetConfigInteger("Display.Width"), 0);
            EXPECT_EQ(BraxEngine::GetConfigInteger("Display.Textures.Anisotropy"), 0);
            EXPECT_EQ(StackTop(), top);
        }
    }

    TEST_F(ConfigScriptTest, TheLogFileNameIsUsedOnlyWhenItIsANonEmptyString)
    {
        struct Case { const char* value; const char* expected; };
        // LogFile is used only when it is a non-empty string; even a number, which Lua could turn
        // into text, gives null.
        const Case cases[] = {
            {"'var/logs/other.html'", "var/logs/other.html"},
            {"'plain'", "plain"},
            {"''", nullptr},
            {"42", nullptr},
            {"{}", nullptr},
            {"false", nullptr},
            {"nil", nullptr},
        };
        ASSERT_TRUE(BraxEngine::CreateConfigScript());
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.value);
            folder.Write("log.lua", std::string("LogFile = ") + c.value + "\n");
            ASSERT_TRUE(BraxEngine::ExecuteConfigFile("log.lua"));
            int top = StackTop();
            const char* name = BraxEngine::GetLogFileName();
            if (c.expected == nullptr)
                EXPECT_EQ(name, nullptr);
            else
                EXPECT_STREQ(name, c.expected);
            EXPECT_EQ(StackTop(), top);
        }
    }

    TEST_F(ConfigScriptTest, AFailedFurtherFileIsLoggedAndKeepsWhatItAssignedBeforeItsError)
    {
        // Lua's message, then the folder of the file, and why one could not be read.
        const std::string here = BraxCore::IO::GetCurrentDirectory();
        const std::string elsewhere = here + "/elsewhere";
        // The width field is the value expected after the failure. It is the default 1280 when
        // nothing ran, but 2 for the runtime error, since the assignment before the error stays.
        struct Case { std::string name; const char* content; int width; std::string message; };
        const Case cases[] = {
            {"missing.lua", nullptr, 1280,
             "missing.lua: Could not find file: missing.lua (looked for in " + here + ": No such file or directory)"},
            {elsewhere + "/missing.lua", nullptr, 1280,
             elsewhere + "/missing.lua: Could not find file: " + elsewhere + "/missing.lua (looked for in " +
                 elsewhere + ": No such file or directory)"},
            {"/missing.lua", nullptr, 1280,
             "/missing.lua: Could not find file: /missing.lua (looked for in /: No such file or directory)"},
            {"syntax.lua", "Display.Width = 2\nthis is not Lua\n", 1280, "syntax.lua: syntax.lua:2:"},
            {"syntax.lua", "Display.Width = 2\nthis is not Lua\n", 1280, " (the file of " + here + ")"},
            {"runtime.lua", "Display.Width = 2\nerror('stopped here')\n", 2, "stopped here"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.message);
            // Each case starts from a fresh configuration, because the runtime case leaves
            // Display.Width at 2.
            ResetEngineConfiguration();
            if (c.content != nullptr)
                folder.Write(c.name, c.content);
            BraxEngine::StartLogging("failure.txt");
            ASSERT_TRUE(BraxEngine::CreateConfigScript());
            int top = StackTop();
            testing::internal::CaptureStdout();
            EXPECT_FALSE(BraxEngine::ExecuteConfigFile(c.name.c_str()));
            std::string printed = testing::internal::GetCapturedStdout();
            EXPECT_EQ(StackTop(), top);
            EXPECT_EQ(BraxEngine::GetConfigInteger("Display.Width"), c.width);
            EXPECT_EQ(BraxEngine::GetConfigInteger("Display.Height"), 720);
            // The failure message must appear both on standard output and, once logging has
            // stopped, in the log file.
            EXPECT_NE(printed.find(c.message), std::string::npos) << printed;
            BraxEngine::StopLogging();
            EXPECT_NE(folder.Read("failure.txt").find(c.message), std::string::npos);
        }
    }
}
