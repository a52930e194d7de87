// GoogleTest before Xlib, whose macros (None, Bool) would break its templates.
#include <gtest/gtest.h>

#include <BraxEngine/Config.h>
#include <BraxEngine/Game.h>
#include <BraxEngine/Renderer.h>
#include <BraxEngine/MaterialLibrary.h>
#include <BraxEngine/ModelLibrary.h>
#include <BraxEngine/ModelViewport.h>
#include <BraxEngine/ShaderLibrary.h>
#include <BraxEngine/ThreadCache.h>

#include <BraxCore/IO.h>
#include <BraxCore/Script.h>
#include <BraxCore/Window.h>

#include <BraxGUI/Server.h>

#include "../TemporaryWorkingFolder.h"

#include <string>
#include <vector>

using BraxEngine::Game;
using BraxEngine::GameEvent;

// The game's base on the real window: its single instance, its events, its
// clock, mouse capture, the debugging overlay, the Lua table "Game" and the run loop.

namespace
{
    // Records each overridden callback as a string, so tests can compare the order of calls;
    // updates and frames are simply counted.
    class RecordingGame : public Game
    {
    public:
        std::vector<std::string> calls;

        void OnSize(std::int32_t width, std::int32_t height) override
        {
            calls.push_back("size " + std::to_string(width) + " " + std::to_string(height));
        }
        void OnKeyReleased(std::int32_t key) override { calls.push_back("released " + std::to_string(key)); }
        void OnKeyUp(std::int32_t key) override { calls.push_back("up " + std::to_string(key)); }
        void OnMouseButtonUp(std::int32_t button, std::int32_t, std::int32_t) override
        {
            calls.push_back("button up " + std::to_string(button));
        }
        void OnLoseFocus() override { calls.push_back("lose focus"); }
        void OnPause() override { calls.push_back("pause"); }
        void OnUpdate() override { ++updates; }
        void OnEndFrame() override
        {
            ++frames;
            // Closing from Lua inside the frame-end hook checks that Game.Close, called from a
            // script, stops Run after the current frame.
            if (closeFromLuaAtFrameEnd)
                GetGUI()->scriptServer.script.Execute("Game.Close()");
        }
        bool closeFromLuaAtFrameEnd = false;
        int frames = 0;

        using Game::UpdateMouseCapture;
        int updates = 0;
    };

    // The previous directory is read in the member initialiser before the constructor changes it,
    // and it is restored on destruction, even when an ASSERT leaves the test early.
    struct DataFolder
    {
        std::string previous = BraxCore::IO::GetCurrentDirectory();
        DataFolder() { BraxCore::IO::SetCurrentDirectory(BRAX_DATA_DIR); }
        ~DataFolder() { BraxCore::IO::SetCurrentDirectory(previous.c_str()); }
    };

    GameEvent Event(std::int32_t code, std::int32_t a = 0, std::int32_t b = 0)
    {
        // The two trailing fields stay zero.
        return {code, a, b, 0, 0};
    }
}

TEST(GameDisplayTest, TheGameRunsItsWindowEventsClockOverlayAndLua)
{
    DataFolder data;
    ASSERT_TRUE(BraxEngine::CreateConfigScript());
    // The game takes its update thread from the cache, which start-up fills.
    BraxEngine::ThreadCache::Startup();
    // The GUI is drawn with the engine's shaders, which start-up loads.
    ASSERT_TRUE(BraxEngine::ShaderLibrary::LoadFromDirectory("engine/shaders/cg"));
    // Output is captured around construction to check the loading messages in order.
    testing::internal::CaptureStdout();
    RecordingGame* game = new RecordingGame();
    std::string log = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(game->IsInitialised()) << log;
    EXPECT_NE(log.find("Loading Fonts...\nLoading GUI...\n"), std::string::npos) << log;
    ASSERT_NE(game->GetGUI(), nullptr);
    std::int32_t width = 0;
    std::int32_t height = 0;
    BraxCore::GetWindowClientSize(game->GetWindow()->window, width, height);
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 720);

    {
        SCOPED_TRACE("the model viewer is made with the game, its model loaded from the data folder, idle");
        ASSERT_NE(game->modelViewer, nullptr);
        EXPECT_EQ(game->modelViewer->game, game);
        EXPECT_NE(game->modelViewer->model, nullptr);
        EXPECT_FALSE(game->modelViewerActive);
    }
    {
        SCOPED_TRACE("a second game is refused and leaves the first the live one");
        testing::internal::CaptureStdout();
        {
            // The refused game is destroyed at the end of this block, and the first game must
            // still be the live one afterwards.
            RecordingGame second;
            EXPECT_FALSE(second.IsInitialised());
        }
        log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("A Game object has already been created. Only a single Game object can be created for "
                           "each application."),
                  std::string::npos);
        EXPECT_EQ(Game::GetLiveGame(), game);
    }
    {
        SCOPED_TRACE("sizes in a row merge; size, key, size stay three");
        game->calls.clear();
        game->PushEvent(Event(BraxEngine::GameEvent_Size, 100, 50));
        game->PushEvent(Event(BraxEngine::GameEvent_Size, 200, 60));
        game->PushEvent(Event(BraxEngine::GameEvent_Size, 300, 70));
        // Three sizes in a row collapse into one queued event; the calls below show that the last
        // one's values (300 by 70) are kept.
        EXPECT_EQ(game->eventQueue.count, 1u);
        game->PushEvent(Event(BraxEngine::GameEvent_KeyDown, 65));
        game->PushEvent(Event(BraxEngine::GameEvent_Size, 320, 240));
        // A key event between sizes stops the merging, so this gives three entries. RecordingGame
        // records no key-down, so only the two sizes appear.
        EXPECT_EQ(game->eventQueue.count, 3u);
        game->HandleEvents();
        EXPECT_EQ(game->calls, (std::vector<std::string>{"size 300 70", "size 320 240"}));
        // The GUI's viewport follows the most recent size.
        EXPECT_EQ(game->GetGUI()->viewportWidth, 320u);
    }
    {
        SCOPED_TRACE("losing focus lets go of held keys and buttons");
        game->PushEvent(Event(BraxEngine::GameEvent_KeyPressed, 'w'));
        game->PushEvent(Event(BraxEngine::GameEvent_KeyPressed, 'a'));
        game->PushEvent(Event(BraxEngine::GameEvent_KeyPressed, 'd'));
        // After this, 'w' (119) and 'a' (97) are still held, and 'd' has already been released, so
        // losing focus gives it no release.
        game->PushEvent(Event(BraxEngine::GameEvent_KeyReleased, 'd'));
        game->PushEvent({BraxEngine::GameEvent_MouseButtonDown, 1, 5, 5, 0});
        game->HandleEvents();
        EXPECT_TRUE(game->IsMouseButtonDown(1));
        game->calls.clear();
        game->PushEvent(Event(BraxEngine::GameEvent_LoseFocus));
        game->HandleEvents();
        std::vector<std::string> expected = {"released 97", "up 97", "released 119", "up 119", "button up 1",
                                             "lose focus"};
        EXPECT_EQ(game->calls, expected);
        EXPECT_FALSE(game->IsMouseButtonDown(1));
        game->PushEvent(Event(BraxEngine::GameEvent_ReceiveFocus));
        game->HandleEvents();
        // Getting focus back does not bring the button back down.
        EXPECT_FALSE(game->IsMouseButtonDown(1));
    }
    {
        SCOPED_TRACE("a step is at most a second; paused, game time stands still");
        // Moving the last time back by 3 seconds simulates a 3-second gap; the step is clamped to
        // 1.0.
        game->timer.lastTime -= 3.0;
        double before = game->GetTotalTime();
        game->UpdateTime();
        EXPECT_EQ(game->GetDeltaTime(), 1.0);
        EXPECT_NEAR(game->GetTotalTime(), before + 1.0, 1e-9);
        game->Pause();
        game->Pause();
        // The second Pause must still leave "pause" as the last recorded call.
        EXPECT_EQ(game->calls.back(), "pause");
        game->timer.lastTime -= 0.5;
        before = game->GetTotalTime();
        game->UpdateTime();
        EXPECT_GE(game->GetDeltaTime(), 0.5);
        // While paused, the step is still measured, but total time does not advance.
        EXPECT_EQ(game->GetTotalTime(), before);
        game->Resume();
    }
    {
        SCOPED_TRACE("captured offsets are averaged with the older sample at full weight");
        BraxCore::ShowWindow(game->GetWindow()->window);
        game->CaptureMouse();
        BraxEngine::GameWindow* window = game->GetWindow();
        // Each update reads the cursor's offset from the window centre: first 10 pixels right,
        // then 20, and never vertically.
        BraxCore::SetCursorPosition(window->window, game->centreX + 10, game->centreY);
        game->UpdateMouseCapture();
        BraxCore::SetCursorPosition(window->window, game->centreX + 20, game->centreY);
        game->UpdateMouseCapture();
        float x = 0;
        float y = 0;
        game->GetMouseOffset(x, y);
        EXPECT_FLOAT_EQ(x, 10.0f);
        EXPECT_FLOAT_EQ(y, 0.0f);
        // While captured, moves reach neither the game nor the GUI.
        game->calls.clear();
        game->PushEvent(Event(BraxEngine::GameEvent_MouseMove, 1, 1));
        game->HandleEvents();
        EXPECT_TRUE(game->calls.empty());
        game->ReleaseMouse();
        game->GetMouseOffset(x, y);
        // Releasing the mouse clears the offset.
        EXPECT_EQ(x, 0.0f);
    }
    {
        SCOPED_TRACE("the overlay is tried again while its document is missing");
        {
            // With an empty working folder, the overlay document cannot be found, so both tries
            // fail. Once the folder goes, the next call loads the document, which shows that a
            // failure is not remembered.
            TemporaryWorkingFolder empty;
            testing::internal::CaptureStdout();
            game->ShowDebugging();
            game->ShowDebugging();
            testing::internal::GetCapturedStdout();
            EXPECT_FALSE(game->overlay.loaded);
            EXPECT_FALSE(game->overlay.visible);
        }
        game->ShowDebugging();
        EXPECT_TRUE(game->overlay.loaded);
        EXPECT_TRUE(game->overlay.visible);
        EXPECT_NE(game->overlay.fpsValue, nullptr);
        EXPECT_NE(game->overlay.deltaValue, nullptr);
        game->HideDebugging();
        EXPECT_FALSE(game->overlay.visible);
    }
    {
        SCOPED_TRACE("Close from Lua ends Run after the frame in which it ran");
        game->closeFromLuaAtFrameEnd = true;
        int updatesBefore = game->updates;
        // Run returns after a single frame: one update and one frame end, the first that
        // OnEndFrame has seen in this test.
        game->Run();
        EXPECT_TRUE(game->closing);
        EXPECT_EQ(game->updates, updatesBefore + 1);
        EXPECT_EQ(game->frames, 1);
    }
    {
        SCOPED_TRACE("the Lua table acts on the live game only");
        // Cleared so that the next checks can tell whether Close acted.
        game->closing = false;
        BraxCore::Script& script = game->GetGUI()->scriptServer.script;
        // With __GamePtr pointing anywhere but the live game, the script still runs, but
        // Game.Pause and Game.Close do nothing.
        EXPECT_TRUE(script.Execute("__GamePtr = 12345; Game.Pause()"));
        EXPECT_FALSE(game->IsPaused());
        EXPECT_TRUE(script.Execute("__GamePtr = nil; Game.Close()"));
        EXPECT_FALSE(game->closing);
    }
    // Deleting the game clears the live game, which is checked after the libraries shut down.
    delete game;
    // The game's model viewer filled these; their shaders go with the shader library.
    BraxEngine::ModelLibrary::Shutdown();
    BraxEngine::MaterialLibrary::Shutdown();
    EXPECT_EQ(Game::GetLiveGame(), nullptr);
    BraxEngine::ThreadCache::Shutdown();
    BraxEngine::ShaderLibrary::Shutdown();
    BraxEngine::Renderer::CollectGarbage();
}
