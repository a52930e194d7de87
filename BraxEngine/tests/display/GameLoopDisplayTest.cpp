// GoogleTest before Xlib, whose macros (None, Bool) would break its templates.
#include <gtest/gtest.h>

#include <BraxEngine/Config.h>
#include <BraxEngine/Game.h>
#include <BraxEngine/MaterialLibrary.h>
#include <BraxEngine/ModelLibrary.h>
#include <BraxEngine/Renderer.h>
#include <BraxEngine/ShaderLibrary.h>
#include <BraxEngine/ThreadCache.h>

#include <BraxCore/IO.h>
#include <BraxCore/Script.h>
#include <BraxCore/Timer.h>
#include <BraxCore/Window.h>

#include <BraxGUI/Server.h>

#include "Screenshot.h"

#include <algorithm>
#include <string>
#include <vector>

using BraxEngine::Game;
using BraxEngine::GameEvent;

// The frame loop and the input that reaches the GUI through it, on a real game
// window: closing, clicks while the mouse is captured or the focus is lost, the
// captured offsets across captures, and the clock of the first frame.

namespace
{
    // A base constructed before the game's own: the time its construction began.
    struct ConstructionStart
    {
        double time = BraxCore::GetTimeInSeconds();
    };

    class LoopGame : public ConstructionStart, public Game
    {
    public:
        std::vector<std::string> calls;
        double firstStep = -1.0;
        int frames = 0;
        int updates = 0;

        void OnMouseButtonUp(std::int32_t button, std::int32_t, std::int32_t) override
        {
            calls.push_back("button up " + std::to_string(button));
        }
        void OnStartFrame() override
        {
            if (firstStep < 0.0)
                firstStep = GetDeltaTime();
        }
        void OnUpdate() override { ++updates; }
        void OnEndFrame() override { ++frames; }

        using Game::UpdateMouseCapture;
    };

    class GameLoopTest : public testing::Test
    {
    protected:
        std::string previous = BraxCore::IO::GetCurrentDirectory();
        LoopGame* game = nullptr;
        double constructed = 0.0;

        void SetUp() override
        {
            BraxCore::IO::SetCurrentDirectory(BRAX_DATA_DIR);
            ASSERT_TRUE(BraxEngine::CreateConfigScript());
            ASSERT_TRUE(BraxEngine::configScript->Execute("Display.Width = 320; Display.Height = 200"));
            BraxEngine::ThreadCache::Startup();
            ASSERT_TRUE(BraxEngine::ShaderLibrary::LoadFromDirectory("engine/shaders/cg"));
            testing::internal::CaptureStdout();
            this->game = new LoopGame();
            this->constructed = BraxCore::GetTimeInSeconds();
            std::string log = testing::internal::GetCapturedStdout();
            ASSERT_TRUE(this->game->IsInitialised()) << log;
            BraxEngine::GameWindow* window = this->game->GetWindow();
            ASSERT_TRUE(WaitUntilViewable(window->deviceContext.display, window->deviceContext.drawable));
        }

        void TearDown() override
        {
            delete this->game;
            // The game's model viewer filled these; their shaders go with the shader library.
            BraxEngine::ModelLibrary::Shutdown();
            BraxEngine::MaterialLibrary::Shutdown();
            BraxEngine::ThreadCache::Shutdown();
            BraxEngine::ShaderLibrary::Shutdown();
            BraxEngine::Renderer::CollectGarbage();
            BraxCore::IO::SetCurrentDirectory(this->previous.c_str());
        }

        // Run reports its frame statistics when it ends.
        void RunQuietly()
        {
            testing::internal::CaptureStdout();
            this->game->Run();
            testing::internal::GetCapturedStdout();
        }

        // The input of one frame as Run hands it on: the game's events, then the
        // GUI's; the GUI's step finds what lies under the pointer.
        void Deliver(std::vector<GameEvent> events)
        {
            for (const GameEvent& event : events)
                this->game->PushEvent(event);
            this->game->HandleEvents();
            this->game->GetGUI()->HandleEvents();
            this->game->GetGUI()->Step(0.0);
        }
    };

    GameEvent Event(std::int32_t code, std::int32_t a = 0, std::int32_t b = 0, std::int32_t c = 0)
    {
        return {code, a, b, c, 0};
    }
}

TEST_F(GameLoopTest, ACloseEventEndsRunWhenItsFrameIsComplete)
{
    // As when the window is closed from its title bar.
    this->game->windowEventHandler.OnClose();
    RunQuietly();
    EXPECT_TRUE(this->game->closing);
    EXPECT_EQ(this->game->frames, 1);
    EXPECT_EQ(this->game->updates, 1);
}

TEST_F(GameLoopTest, AHeldButtonPressesOnlyWhenTheUserLetsItGoOverIt)
{
    BraxGUI::Server* gui = this->game->GetGUI();
    ASSERT_TRUE(gui->LoadFromXML(
        "<div id='button' style='positioning: absolute; left: 10px; top: 10px; width: 100px; height: 50px;' />"
        "<script>Server.GetElementByID('button'):OnPressed(function() Game.Close() end)</script>"));
    struct Case
    {
        const char* what;
        bool captured;
        GameEvent end;
        bool pressed;
    };
    // The button events carry a place far from the button: the GUI uses the
    // pointer's last place, which moves are not allowed to change while captured.
    const Case cases[] = {
        {"a click while the mouse is captured", true, Event(BraxEngine::GameEvent_MouseButtonUp, 1, 300, 190), true},
        {"the focus lost while the button is held", false, Event(BraxEngine::GameEvent_LoseFocus), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        this->game->closing = false;
        this->game->calls.clear();
        Deliver({Event(BraxEngine::GameEvent_MouseMove, 20, 20)});
        std::vector<GameEvent> press = {Event(BraxEngine::GameEvent_MouseButtonDown, 1, 300, 190)};
        if (c.captured)
        {
            this->game->CaptureMouse();
            press.insert(press.begin(), Event(BraxEngine::GameEvent_MouseMove, 300, 190));
        }
        Deliver(press);
        ASSERT_EQ(gui->pushedElement, gui->GetElementByID("button"));
        Deliver({c.end});
        EXPECT_EQ(this->game->closing, c.pressed);
        EXPECT_EQ(gui->pushedElement, nullptr);
        // The game itself still hears the button go up.
        EXPECT_EQ(this->game->calls, std::vector<std::string>{"button up 1"});
        this->game->ReleaseMouse();
        Deliver({Event(BraxEngine::GameEvent_ReceiveFocus)});
    }
}

TEST_F(GameLoopTest, ANewCaptureAveragesWithTheLastSampleOfTheOneBefore)
{
    BraxCore::WindowHandle window = this->game->GetWindow()->window;
    struct Sample
    {
        bool newCapture;
        std::int32_t x;
    };
    const Sample samples[] = {{true, 10}, {false, 20}, {true, 30}};
    for (const Sample& sample : samples)
    {
        if (sample.newCapture)
        {
            this->game->ReleaseMouse();
            this->game->CaptureMouse();
        }
        BraxCore::SetCursorPosition(window, this->game->centreX + sample.x, this->game->centreY);
        this->game->UpdateMouseCapture();
    }
    float x = 0.0f;
    float y = 0.0f;
    this->game->GetMouseOffset(x, y);
    // The older sample, 20, from the first capture, at full weight.
    EXPECT_FLOAT_EQ(x, (20 + 0.5f * 30) / 2);
    EXPECT_FLOAT_EQ(y, 0.0f);
    this->game->ReleaseMouse();
}

TEST_F(GameLoopTest, TheFirstFrameStepsFromTheGamesConstruction)
{
    // The window, the fonts and the GUI are made after the clock starts: the
    // first step holds (nearly all of) the construction, up to a second.
    const double construction = this->constructed - this->game->ConstructionStart::time;
    this->game->windowEventHandler.OnClose();
    RunQuietly();
    EXPECT_GE(this->game->firstStep, std::min(0.9 * construction, 1.0));
    EXPECT_LE(this->game->firstStep, 1.0);
}
