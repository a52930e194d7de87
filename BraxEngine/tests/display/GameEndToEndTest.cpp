// GoogleTest before Xlib, whose macros (None, Bool) would break its templates.
#include <gtest/gtest.h>

#include <BraxEngine/Config.h>
#include <BraxEngine/Game.h>
#include <BraxEngine/Renderer.h>
#include <BraxEngine/MaterialLibrary.h>
#include <BraxEngine/ModelLibrary.h>
#include <BraxEngine/ShaderLibrary.h>
#include <BraxEngine/ThreadCache.h>

#include <BraxCore/IO.h>
#include <BraxCore/Script.h>
#include <BraxCore/Window.h>

#include <BraxGUI/Server.h>

#include "../TemporaryWorkingFolder.h"
#include "../TestPNG.h"
#include "Screenshot.h"

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

// A minimal game: a document with text, a picture and a button whose Lua
// handler closes the game. Frames run, the screen shows the text and the
// picture, and a real click on the button ends Run.

namespace
{
    class MinimalGame : public BraxEngine::Game
    {
    public:
        std::atomic<int> frames{0};
        // A bound on the frames, should the click never arrive: the test then fails.
        int frameLimit = 3000;

        // A game steps its GUI in its update, after its scene.
        void OnUpdate() override { GetGUI()->Step(GetDeltaTime()); }

        void OnEndFrame() override
        {
            if (++frames >= frameLimit)
                Close();
        }
    };
}

TEST(GameEndToEndTest, AClickOnTheButtonRunsItsLuaHandlerWhichEndsRun)
{
    TemporaryWorkingFolder pictures;
    std::vector<uint8_t> rows;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            rows.insert(rows.end(), {0, 0, 255, 255});
    ASSERT_TRUE(WriteTestPNG(pictures.path + "/picture.png", 40, 40, rows));

    std::string previous = BraxCore::IO::GetCurrentDirectory();
    BraxCore::IO::SetCurrentDirectory(BRAX_DATA_DIR);
    ASSERT_TRUE(BraxEngine::CreateConfigScript());
    ASSERT_TRUE(BraxEngine::configScript->Execute("Display.Width = 320; Display.Height = 200"));
    BraxEngine::ThreadCache::Startup();
    ASSERT_TRUE(BraxEngine::ShaderLibrary::LoadFromDirectory("engine/shaders/cg"));

    testing::internal::CaptureStdout();
    MinimalGame* game = new MinimalGame();
    std::string log = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(game->IsInitialised()) << log;
    BraxGUI::Server* gui = game->GetGUI();
    std::string markup =
        "<div id='title' style='positioning: absolute; left: 150px; top: 10px; width: 160px; height: 60px; "
        "font-size: 40px; text-color: #fff;'>Go</div>"
        "<div id='picture' style='positioning: absolute; left: 10px; top: 10px; width: 40px; height: 40px; "
        "background-image: " + pictures.path + "/picture.png;' />"
        "<div id='button' style='positioning: absolute; left: 20px; top: 120px; width: 100px; height: 40px; "
        "background-color: #0f0;' />"
        "<script>Server.GetElementByID('button'):OnPressed(function() Game.Close() end)</script>";
    ASSERT_TRUE(gui->LoadFromXML(markup.c_str())) << markup;
    unsigned long window = game->GetWindow()->deviceContext.drawable;
    ASSERT_TRUE(WaitUntilViewable(game->GetWindow()->deviceContext.display, window));

    // Beside the main thread's frames: look at the screen, then click.
    ScreenshotImage shown;
    std::string error;
    bool taken = false;
    int clicked = -1;
    std::thread user([&] {
        while (game->frames < 10)
            std::this_thread::yield();
        taken = TakeScreenshot(window, shown, error);
        // Onto the button first; the GUI finds what is under the pointer in its
        // step, so the click comes some frames later, as a person's would.
        std::string move = "xdotool mousemove --window " + std::to_string(window) + " 70 140";
        clicked = std::system(move.c_str());
        int moved = game->frames;
        while (game->frames < moved + 10)
            std::this_thread::yield();
        clicked |= std::system("xdotool click 1");
    });
    game->Run();
    user.join();

    EXPECT_EQ(clicked, 0);
    EXPECT_LT(game->frames, game->frameLimit) << "the click did not close the game";
    ASSERT_TRUE(taken) << error;
    ASSERT_GE(shown.width, 320);
    ASSERT_GE(shown.height, 200);
    const Colour& picture = shown.At(30, 30);
    EXPECT_NEAR(picture.red, 0, 2);
    EXPECT_NEAR(picture.green, 0, 2);
    EXPECT_NEAR(picture.blue, 255, 2);
    const Colour& button = shown.At(70, 140);
    EXPECT_NEAR(button.green, 255, 2);
    int white = 0;
    for (int y = 10; y < 70; ++y)
        for (int x = 150; x < 310; ++x)
            if (shown.At(x, y).red > 128 && shown.At(x, y).green > 128 && shown.At(x, y).blue > 128)
                ++white;
    EXPECT_GT(white, 100);

    delete game;
    // The game's model viewer filled these; their shaders go with the shader library.
    BraxEngine::ModelLibrary::Shutdown();
    BraxEngine::MaterialLibrary::Shutdown();
    BraxEngine::ThreadCache::Shutdown();
    BraxEngine::ShaderLibrary::Shutdown();
    BraxEngine::Renderer::CollectGarbage();
    BraxCore::IO::SetCurrentDirectory(previous.c_str());
}
