/*
 * Tests how GameConfig reads configs/game.lua: its built-in values, the state dump it prints after
 * a successful load, how each leaf of the Game table converts, what a reload keeps and what a
 * broken file leaves behind. Each test runs in a fresh temporary folder and writes the file there
 * with WriteConfig. It then constructs GameConfig, which loads on construction, while standard
 * output is captured so the printed text can be compared. A reload calls Load on the same object,
 * so the new file runs in the same Lua state as before.
 */
#include "GameConfig.h"

#include <lua.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
    // Each test runs in a folder of its own, as the game runs in its data folder.
    class GameConfigTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // mkdtemp replaces the six X characters in place with a unique suffix and creates the
            // folder; it returns null on failure.
            char pattern[] = "/tmp/vantrel-config-XXXXXX";
            ASSERT_NE(mkdtemp(pattern), nullptr);
            this->folder = pattern;
            this->previous = std::filesystem::current_path();
            std::filesystem::current_path(this->folder);
        }

        void TearDown() override
        {
            // The previous folder is restored before the temporary one is removed, so the next
            // test starts where this one did.
            std::filesystem::current_path(this->previous);
            std::filesystem::remove_all(this->folder);
        }

        void WriteConfig(const std::string& text)
        {
            std::filesystem::create_directories("configs");
            // Truncating overwrites any earlier text, and the stream closes when the function
            // returns, so the file is complete before GameConfig reads it.
            std::ofstream file("configs/game.lua", std::ios::trunc);
            file << text;
        }

        std::filesystem::path folder;
        std::filesystem::path previous;
    };

    const char* const dumpHeader = "--- GameConfig State ---";

    // The dump of the built-in values with the four unset maxima at zero.
    const char* const builtInDump =
        "--- GameConfig State ---\n"
        "Display.FOV    = 90.000000\n"
        "Display.Aspect = 1.777778\n"
        "Display.ZNear  = 0.100000\n"
        "Display.ZFar   = 1000.000000\n"
        "\n"
        "Debugging.ShowDebugging = true\n"
        "\n"
        "Player.BaseWalkSpeed           = 8.000000\n"
        "Player.RotateSpeedX            = 0.100000\n"
        "Player.RotateSpeedY            = 0.100000\n"
        "Player.GlowStickLaunchVelocity = 40.000000\n"
        "Player.BaseMaxHealth           = 0\n"
        "Player.BaseMaxPistolRounds     = 0\n"
        "Player.BaseMaxARRounds         = 0\n"
        "Player.BaseMaxGlowSticks       = 0\n"
        "\n"
        "Enemy1.BaseWalkSpeed = 4.000000\n"
        "Enemy1.BaseHealth    = 100\n"
        "Enemy1.AttackRange   = 1.500000\n"
        "Enemy1.AttackRate    = 1.000000\n"
        "Enemy1.AttackDelay   = 0.500000\n"
        "Enemy1.AttackDamage  = 10.000000\n"
        "\n"
        "Enemy2.BaseWalkSpeed = 4.000000\n"
        "Enemy2.BaseHealth    = 100\n"
        "Enemy2.AttackRange   = 1.500000\n"
        "Enemy2.AttackRate    = 1.000000\n"
        "Enemy2.AttackDelay   = 0.500000\n"
        "Enemy2.AttackDamage  = 10.000000\n"
        "\n"
        "Pistol.BaseFireRate     = 0.100000\n"
        "Pistol.BaseDamage       = 10.000000\n"
        "Pistol.BaseVelocity     = 50.000000\n"
        "Pistol.BaseAccuracy     = 10.000000\n"
        "Pistol.BaseRecoil       = 1.000000\n"
        "Pistol.BaseMagazineSize = 10\n"
        "Pistol.BaseReloadSpeed  = 1.000000\n"
        "\n"
        "AR.BaseFireRate     = 0.100000\n"
        "AR.BaseDamage       = 10.000000\n"
        "AR.BaseVelocity     = 50.000000\n"
        "AR.BaseAccuracy     = 10.000000\n"
        "AR.BaseRecoil       = 1.000000\n"
        "AR.BaseMagazineSize = 10\n"
        "AR.BaseReloadSpeed  = 1.000000\n"
        "\n"
        "Flashlight.InnerAngle           = 8.000000\n"
        "Flashlight.OuterAngle           = 14.000000\n"
        "Flashlight.ConstantAttenuation  = 1.000000\n"
        "Flashlight.LinearAttenuation    = 0.000000\n"
        "Flashlight.QuadraticAttenuation = 0.060000\n"
        "Flashlight.ColourR              = 1.000000\n"
        "Flashlight.ColourG              = 1.000000\n"
        "Flashlight.ColourB              = 1.000000\n"
        "\n"
        "GlowStick.ConstantAttenuation  = 1.000000\n"
        "GlowStick.LinearAttenuation    = 0.000000\n"
        "GlowStick.QuadraticAttenuation = 0.060000\n"
        "GlowStick.ColourR              = 1.000000\n"
        "GlowStick.ColourG              = 1.000000\n"
        "GlowStick.ColourB              = 1.000000\n"
        "GlowStick.LifeTime             = 1.000000\n"
        "\n"
        "Pickups.BaseHealthAmount    = 25\n"
        "Pickups.BasePistolAmmoCount = 8\n"
        "Pickups.BaseARAmmoCount     = 20\n"
        "------------------------\n";
}

TEST_F(GameConfigTest, WithoutAFileTheBuiltInValuesStayAndNothingIsDumped)
{
    testing::internal::CaptureStdout();
    GameConfig config;
    std::string output = testing::internal::GetCapturedStdout();

    // With no file the only output is the error line. The values checked include LevelGen ones,
    // which the dump never prints.
    EXPECT_EQ(output, "Error loading game config file 'configs/game.lua'. Could not find file: configs/game.lua\n");
    EXPECT_FLOAT_EQ(config.displayFOV, 90.0f);
    EXPECT_FLOAT_EQ(config.displayAspect, 1.7777778f);
    EXPECT_EQ(config.enemy1BaseHealth, 100);
    EXPECT_EQ(config.playerBaseMaxGlowSticks, 0);
    EXPECT_EQ(config.levelGenARPickupChance, 5);
    EXPECT_EQ(config.levelGenBaseMaxEnemyCount, 12);
    EXPECT_TRUE(config.debuggingShowDebugging);
}

TEST_F(GameConfigTest, TheDumpOfTheBuiltInValuesIs68LinesAndRepeatsOnReload)
{
    // A Game table with no subtables is enough to load and dump, and every built-in value stays.
    WriteConfig("Game = {}\n");
    testing::internal::CaptureStdout();
    GameConfig config;
    std::string first = testing::internal::GetCapturedStdout();
    EXPECT_EQ(first, builtInDump);

    // Dropping the final newline and counting the rest plus one gives the line count: "a",
    // newline, "b", newline becomes one newline, which gives two lines.
    std::string lines = first.substr(0, first.size() - 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n') + 1, 68);

    testing::internal::CaptureStdout();
    EXPECT_TRUE(config.Load());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), first);
}

TEST_F(GameConfigTest, OnlyDisplayFOVLeavesTheOtherDisplayLeavesAtZero)
{
    // Assigning Game.Display with only FOV turns the other three Display leaves to zero, while
    // tables the file leaves out keep their built-in values. The dump shows that zero as well.
    WriteConfig("Game = { Display = { FOV = 60 } }\n");
    testing::internal::CaptureStdout();
    GameConfig config;
    std::string output = testing::internal::GetCapturedStdout();

    EXPECT_FLOAT_EQ(config.displayFOV, 60.0f);
    EXPECT_EQ(config.displayAspect, 0.0f);
    EXPECT_EQ(config.displayZNear, 0.0f);
    EXPECT_EQ(config.displayZFar, 0.0f);
    EXPECT_FLOAT_EQ(config.playerBaseWalkSpeed, 8.0f);
    EXPECT_FLOAT_EQ(config.pistolBaseVelocity, 50.0f);
    EXPECT_EQ(config.levelGenHealthPickupChance, 10);
    EXPECT_NE(output.find("Display.FOV    = 60.000000\nDisplay.Aspect = 0.000000\n"), std::string::npos);
}

TEST_F(GameConfigTest, LeavesConvertAsLuaConvertsNumbers)
{
    struct Case { const char* value; int health; float walkSpeed; };
    // Strings that Lua reads as numbers, spaces and hex included, become those numbers. Other
    // strings, booleans, tables and nil become zero. 1e300 saturates the integer to INT_MAX and
    // the float to infinity, and 0/0 gives 0 for the integer and NaN for the float.
    const Case cases[] = {
        { "'150'", 150, 150.0f },
        { "' 150 '", 150, 150.0f },
        { "'0x20'", 32, 32.0f },
        { "'lots'", 0, 0.0f },
        { "true", 0, 0.0f },
        { "{}", 0, 0.0f },
        { "nil", 0, 0.0f },
        { "-7", -7, -7.0f },
        { "1e300", INT_MAX, INFINITY },
        { "-1e300", INT_MIN, -INFINITY },
        { "0/0", 0, NAN },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        WriteConfig(std::string("Game = { Enemy1 = { BaseHealth = ") + c.value + ", BaseWalkSpeed = " + c.value + " } }\n");
        testing::internal::CaptureStdout();
        GameConfig config;
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(config.enemy1BaseHealth, c.health);
        // NaN never compares equal to itself, so it is tested with isnan.
        if (std::isnan(c.walkSpeed))
            EXPECT_TRUE(std::isnan(config.enemy1BaseWalkSpeed));
        else
            EXPECT_EQ(config.enemy1BaseWalkSpeed, c.walkSpeed);
        // Enemy1 is assigned anew without AttackRange, so that leaf reads zero, while the
        // untouched Enemy2 keeps 1.5.
        EXPECT_EQ(config.enemy1AttackRange, 0.0f);
        EXPECT_FLOAT_EQ(config.enemy2AttackRange, 1.5f);
    }
}

TEST_F(GameConfigTest, TheLevelSeedIsReadWhereSetAndIsOtherwiseZero)
{
    struct Case { const char* text; int seed; };
    // Seed is read as a plain integer, negatives included, and reads zero whenever it is not set,
    // whether or not LevelGen exists.
    const Case cases[] = {
        { "Game = { LevelGen = { Seed = 61012 } }\n", 61012 },
        { "Game = { LevelGen = { Seed = -7 } }\n", -7 },
        { "Game = { LevelGen = { HealthPickupChance = 5 } }\n", 0 },
        { "Game = { Display = { FOV = 60 } }\n", 0 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        WriteConfig(c.text);
        testing::internal::CaptureStdout();
        GameConfig config;
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(config.levelGenSeed, c.seed);
    }
}

TEST_F(GameConfigTest, AReloadAfterATableIsRemovedKeepsItsValues)
{
    WriteConfig("Game = { LevelGen = { HealthPickupChance = 50, ARPickupChance = 70 }, Pistol = { BaseDamage = 3 } }\n");
    testing::internal::CaptureStdout();
    GameConfig config;
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(config.levelGenHealthPickupChance, 50);
    EXPECT_EQ(config.levelGenARPickupChance, 70);
    EXPECT_FLOAT_EQ(config.pistolBaseDamage, 3.0f);

    // The file no longer assigns Game.LevelGen, but the old table is still in
    // the state; Game.Pistol is assigned anew without BaseDamage.
    WriteConfig("Game.Pistol = { BaseVelocity = 9 }\n");
    testing::internal::CaptureStdout();
    EXPECT_TRUE(config.Load());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(config.levelGenHealthPickupChance, 50);
    EXPECT_EQ(config.levelGenARPickupChance, 70);
    EXPECT_EQ(config.pistolBaseDamage, 0.0f);
    EXPECT_FLOAT_EQ(config.pistolBaseVelocity, 9.0f);
}

TEST_F(GameConfigTest, ABrokenFileChangesNothingAndSaysWhy)
{
    struct Case { const char* text; const char* message; };
    const Case cases[] = {
        { "Game = { Display = { FOV = 60 }\n", "configs/game.lua:2:" },
        { "Game = { Display = { FOV = 60 } }\nerror('broken on purpose')\n", "broken on purpose" },
        { "Game = { Display = { FOV = 60 } }\nerror({})\n", "(error object is not a string)" },
        { "\x1bLua", "binary chunk" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Each case first loads a good file with FOV 75 and no other Display leaves, so Aspect is
        // zero, and notes the Lua stack depth.
        WriteConfig("Game = { Display = { FOV = 75 } }\n");
        testing::internal::CaptureStdout();
        GameConfig config;
        testing::internal::GetCapturedStdout();
        ASSERT_FLOAT_EQ(config.displayFOV, 75.0f);
        int top = lua_gettop(config.script.state);

        WriteConfig(c.text);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(config.Load());
        std::string output = testing::internal::GetCapturedStdout();

        // rfind from position 0 only matches at the start, so this checks that the output begins
        // with the prefix.
        EXPECT_EQ(output.rfind("Error loading game config file 'configs/game.lua'. ", 0), 0u) << output;
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
        // A failed load prints no dump, keeps the earlier values and leaves the Lua stack at its
        // earlier depth.
        EXPECT_EQ(output.find(dumpHeader), std::string::npos);
        EXPECT_FLOAT_EQ(config.displayFOV, 75.0f);
        EXPECT_EQ(config.displayAspect, 0.0f);
        EXPECT_EQ(lua_gettop(config.script.state), top);
    }
}

TEST_F(GameConfigTest, TheGamesOwnFileSetsEveryKey)
{
    std::filesystem::create_directories("configs");
    // The game's own file is copied in from the source tree, so this test follows whatever keys
    // that file sets.
    std::filesystem::copy_file(std::filesystem::path(BRAX_SOURCE_ROOT) / "data/configs/game.lua", "configs/game.lua");
    testing::internal::CaptureStdout();
    GameConfig config;
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(output.rfind(dumpHeader, 0), 0u) << output;

    const char* const tables[] = { "Display", "Player", "Enemy1", "Enemy2", "Pistol", "AR", "Flashlight",
                                   "GlowStick", "Pickups", "LevelGen", "Animations.Lightling",
                                   "Animations.Pistol", "Animations.AR", "Animations.PowerSwitch" };
    int numbers = 0;
    for (const char* table : tables)
    {
        SCOPED_TRACE(table);
        // The Lua expression counts only number-valued fields of one table, so nested tables such
        // as the Animations entries are counted on their own. Get is expected to leave the count
        // on top of the stack, where it is read at index -1 before lua_settop empties the stack.
        std::string text = std::string("(function() local n = 0 for _, v in pairs(Game.") + table +
                           ") do if type(v) == 'number' then n = n + 1 end end return n end)()";
        ASSERT_TRUE(config.script.Get(text.c_str()));
        numbers += static_cast<int>(lua_tointegerx(config.script.state, -1, nullptr));
        lua_settop(config.script.state, 0);
    }
    // The 80 tuning values and the level seed.
    EXPECT_EQ(numbers, 81);
    // These maxima are zero among the built-in values, so a positive value shows that the file set
    // them.
    EXPECT_GT(config.playerBaseMaxHealth, 0);
    EXPECT_GT(config.playerBaseMaxPistolRounds, 0);
    EXPECT_GT(config.playerBaseMaxARRounds, 0);
    EXPECT_GT(config.playerBaseMaxGlowSticks, 0);
    EXPECT_GT(config.pistolBaseMagazineSize, 0);
    EXPECT_GT(config.glowStickLifeTime, 0.0f);
}
