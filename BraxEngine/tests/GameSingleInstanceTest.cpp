#include <BraxEngine/Game.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using BraxEngine::Game;

namespace
{
    // Without a display the game window cannot be made, so a game cannot start.
    struct NoDisplay
    {
        const char* saved = std::getenv("DISPLAY");
        std::string value = saved != nullptr ? saved : "";
        NoDisplay() { unsetenv("DISPLAY"); }
        ~NoDisplay()
        {
            if (saved != nullptr)
                setenv("DISPLAY", value.c_str(), 1);
        }
    };
}

TEST(GameSingleInstance, AGameThatCannotStartLeavesNoMark)
{
    NoDisplay noDisplay;
    testing::internal::CaptureStdout();
    Game first;
    Game second;
    std::string log = testing::internal::GetCapturedStdout();

    EXPECT_FALSE(first.IsInitialised());
    EXPECT_FALSE(second.IsInitialised());
    EXPECT_EQ(Game::GetLiveGame(), nullptr);
    // The second one tried to start rather than being refused as a second game.
    EXPECT_EQ(log.find("A Game object has already been created."), std::string::npos) << log;
    EXPECT_NE(log.find("Error initialising renderer."), std::string::npos) << log;
}
