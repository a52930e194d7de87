/*
 * Tests that LoadUserConfig runs "config.lua" from a temporary working folder and copies
 * Directories.Data into dataDirectory only when the value comes back as a non-empty string, and
 * that GetDataDirectory then agrees without changing the Lua stack. They also check that the file
 * runs once per process, and that a missing or broken file makes the load fail, leaves
 * dataDirectory and userConfigScript alone, and reaches standard error and the next log exactly
 * once. Engine globals are reset around every test and again before each table case, so no result
 * depends on an earlier load.
 */
#include <BraxEngine/Config.h>
#include <BraxEngine/Log.h>

#include <BraxCore/IO.h>
#include <BraxCore/Script.h>

#include "EngineStateReset.h"
#include "TemporaryWorkingFolder.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

namespace
{
    class UserConfigTest : public testing::Test
    {
    protected:
        // Resetting on both sides keeps dataDirectory, userConfigScript and any pending error from
        // one test out of the next.
        void SetUp() override { ResetEngineConfiguration(); }
        void TearDown() override { ResetEngineConfiguration(); }

        // The tests write "config.lua" and read log files through this folder by bare file name.
        TemporaryWorkingFolder folder;
    };

    TEST_F(UserConfigTest, TheDataFolderIsTakenOnlyFromANonEmptyString)
    {
        // An expected "" means no folder: dataDirectory is still non-null but empty, and
        // GetDataDirectory returns nullptr.
        struct Case { const char* content; const char* expected; };
        // Keys are case-sensitive, so 'GAME' under DATA is ignored and the later assignment wins.
        // A lookup that raises a Lua error still leaves LoadUserConfig returning true with no
        // folder, while a string built by __index counts like a plain one.
        const Case cases[] = {
            {"Directories = { Data = 'game/data' }", "game/data"},
            {"Directories = { Data = '/srv/vantrel' }", "/srv/vantrel"},
            {"Directories = { DATA = 'GAME' }; Directories.Data = 'both'", "both"},
            {"Directories = { Data = '' }", ""},
            {"Directories = { Data = 12 }", ""},
            {"Directories = { Data = {} }", ""},
            {"Directories = { }", ""},
            {"Directories = 'data'", ""},
            {"", ""},
            {"Directories = setmetatable({}, { __index = function() error('no') end })", ""},
            {"setmetatable(_G, { __index = function() error('no') end })", ""},
            {"Directories = setmetatable({}, { __index = function() return 'made' .. 'up' end })", "madeup"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.content);
            // The file runs only once per process, so without this reset every case after the
            // first would see the first case's result.
            ResetEngineConfiguration();
            folder.Write("config.lua", c.content);
            ASSERT_TRUE(BraxEngine::LoadUserConfig());
            ASSERT_NE(BraxEngine::dataDirectory, nullptr);
            EXPECT_STREQ(BraxEngine::dataDirectory, c.expected);
            // Recording the stack height checks that GetDataDirectory pops everything it pushes
            // onto the config script's state.
            int top = lua_gettop(BraxEngine::userConfigScript->state);
            const char* again = BraxEngine::GetDataDirectory();
            EXPECT_EQ(lua_gettop(BraxEngine::userConfigScript->state), top);
            if (c.expected[0] == '\0')
                EXPECT_EQ(again, nullptr);
            else
                EXPECT_STREQ(again, c.expected);
        }
    }

    TEST_F(UserConfigTest, TheFileRunsOncePerProcess)
    {
        folder.Write("config.lua", "Directories = { Data = 'first' }");
        ASSERT_TRUE(BraxEngine::LoadUserConfig());
        // The second write is never run: the load still reports success and the first value stays.
        folder.Write("config.lua", "Directories = { Data = 'second' }");
        EXPECT_TRUE(BraxEngine::LoadUserConfig());
        EXPECT_STREQ(BraxEngine::dataDirectory, "first");
    }

    // Before the log exists the error goes to standard error at once, and into
    // the log as soon as it opens: a broken "config.lua" is never silent.
    TEST_F(UserConfigTest, AMissingOrBrokenFileIsReportedAndLeavesTheDataFolderAsItWas)
    {
        // Lua's message, then the folder looked in, and why a file could not be read.
        const std::string here = BraxCore::IO::GetCurrentDirectory();
        // Each message is matched as a substring. A null content means no file is written, and the
        // unclosed table appears twice so the "config.lua: " prefix and the folder suffix are
        // checked separately.
        struct Case { const char* content; std::string message; };
        const Case cases[] = {
            {nullptr, "config.lua: Could not find file: config.lua (looked for in " + here + ": No such file or directory)"},
            {"Directories = { Data = 'half' ", "config.lua: "},
            {"Directories = { Data = 'half' ", " (the file of " + here + ")"},
            {"Directories = { Data = 'set' }\nerror('config says no')", "config says no"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.message);
            ResetEngineConfiguration();
            // A known value that a failed load must leave untouched.
            BraxEngine::dataDirectory = strdup("before");
            // Removes the file left by the previous case, so the missing-file case really finds
            // none.
            std::remove((folder.path + "/config.lua").c_str());
            if (c.content != nullptr)
                folder.Write("config.lua", c.content);

            testing::internal::CaptureStderr();
            EXPECT_FALSE(BraxEngine::LoadUserConfig());
            std::string reported = testing::internal::GetCapturedStderr();
            EXPECT_NE(reported.find(c.message), std::string::npos) << reported;
            EXPECT_EQ(BraxEngine::userConfigScript, nullptr);
            EXPECT_STREQ(BraxEngine::dataDirectory, "before");

            // Anything StartLogging prints to standard output is captured and thrown away, keeping
            // test output clean.
            testing::internal::CaptureStdout();
            BraxEngine::StartLogging("engine.txt");
            testing::internal::GetCapturedStdout();
            BraxEngine::StopLogging();
            // The error from before the log existed must be written into the first log opened
            // afterwards.
            EXPECT_NE(folder.Read("engine.txt").find(c.message), std::string::npos);

            // Written once: a later log does not get it again.
            BraxEngine::StartLogging("later.txt");
            BraxEngine::StopLogging();
            EXPECT_EQ(folder.Read("later.txt").find(c.message), std::string::npos);
        }
    }

    // With a log already open, the missing-file error must appear in it exactly once. The second
    // search starts just past the first match to catch a copy.
    TEST_F(UserConfigTest, ABrokenFileWhileTheLogIsOpenGoesToTheLog)
    {
        BraxEngine::StartLogging("engine.txt");
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        EXPECT_FALSE(BraxEngine::LoadUserConfig());
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        BraxEngine::StopLogging();
        std::string log = folder.Read("engine.txt");
        size_t first = log.find("config.lua: Could not find file: config.lua");
        ASSERT_NE(first, std::string::npos);
        EXPECT_EQ(log.find("config.lua: Could not find file", first + 1), std::string::npos);
    }
}
