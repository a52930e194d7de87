#pragma once

#include <BraxEngine/FrameProgressFile.h>
#include <BraxEngine/FrameStats.h>
#include <BraxEngine/GameEvent.h>
#include <BraxEngine/GameEventQueue.h>
#include <BraxEngine/GameWindow.h>

#include <BraxCore/Job.h>
#include <BraxCore/Map.h>
#include <BraxCore/Mutex.h>
#include <BraxCore/Timer.h>
#include <BraxCore/WindowEventHandler.h>

#include <BraxGUI/ServerEventHandler.h>

#include <cstdint>

namespace BraxCore
{
    namespace Threading
    {
        class Thread;
    }
}

namespace BraxGUI
{
    class Element;
    class Server;
}

namespace BraxType
{
    class Font;
    class FontServer;
}

namespace BraxEngine
{
    class Game;
    class ModelViewport;

    // Turns the game window's messages into game events.
    class GameWindowEventHandler : public BraxCore::WindowEventHandler
    {
    public:
        void OnSize(std::int32_t width, std::int32_t height) override;
        void OnClose() override;
        void OnMouseMove(std::int32_t x, std::int32_t y) override;
        void OnMouseWheel(std::int32_t delta, std::int32_t x, std::int32_t y) override;
        void OnMouseButtonDown(std::int32_t button, std::int32_t x, std::int32_t y) override;
        void OnMouseButtonUp(std::int32_t button, std::int32_t x, std::int32_t y) override;
        void OnMouseButtonDoubleClick(std::int32_t button, std::int32_t x, std::int32_t y) override;
        void OnKeyPressed(std::int32_t key) override;
        void OnKeyReleased(std::int32_t key) override;
        void OnKeyDown(std::int32_t key, std::int32_t repeatCount) override;
        void OnKeyUp(std::int32_t key) override;
        void OnReceiveFocus() override;
        void OnLoseFocus() override;

        Game* game = nullptr;
    };

    // The update thread's work of one frame.
    class GameUpdateJob : public BraxCore::Threading::Job
    {
    public:
        explicit GameUpdateJob(Game* game) : game(game) {}
        void Run() override;

        Game* game;
    };

    // The GUI's messages go to the engine log; its cursor requests to the window.
    class GUIEventHandler : public BraxGUI::ServerEventHandler
    {
    public:
        explicit GUIEventHandler(Game* game) : game(game) {}
        void OnError(const char* message) override;
        void OnWarning(const char* message) override;
        void OnLog(const char* message) override;
        void OnChangeCursor(int cursor) override;

        Game* game;
    };

    struct DebuggingOverlay
    {
        BraxGUI::Server* gui = nullptr;
        BraxGUI::Element* main = nullptr;
        BraxGUI::Element* fpsValue = nullptr;
        BraxGUI::Element* deltaValue = nullptr;
        double refreshInterval = 0.5;
        BraxCore::Timer timer;
        std::uint32_t frameCount = 0;
        double averageDelta = 0.0;
        bool loaded = false;
        bool visible = false;
    };

    // The application's base: the game window, the update thread, input, the
    // fonts and the GUI, and the frame loop that draws one frame on the main
    // thread while the update thread records the next. One per process.
    class Game
    {
    public:
        Game();
        virtual ~Game();
        Game(const Game&) = delete;
        Game& operator=(const Game&) = delete;

        virtual bool IsInitialised() const;
        virtual void OnUpdate() {}
        virtual void OnDraw() {}
        virtual void OnPostDraw() {}
        virtual void OnStartFrame() {}
        virtual void OnEndFrame() {}
        virtual void OnSize(std::int32_t, std::int32_t) {}
        virtual void OnMouseMove(std::int32_t, std::int32_t) {}
        virtual void OnMouseWheel(std::int32_t, std::int32_t, std::int32_t) {}
        virtual void OnMouseButtonDown(std::int32_t, std::int32_t, std::int32_t) {}
        virtual void OnMouseButtonUp(std::int32_t, std::int32_t, std::int32_t) {}
        virtual void OnMouseButtonDoubleClick(std::int32_t, std::int32_t, std::int32_t) {}
        virtual void OnKeyPressed(std::int32_t) {}
        virtual void OnKeyReleased(std::int32_t) {}
        virtual void OnKeyDown(std::int32_t) {}
        virtual void OnKeyUp(std::int32_t) {}
        virtual void OnReceiveFocus() {}
        virtual void OnLoseFocus() {}
        virtual void OnSwapRCQueues() {}
        virtual void OnHandleEvent(const GameEvent&) {}
        virtual void OnPause() {}
        virtual void OnResume() {}

        // Frames until closing is set.
        void Run();
        void Close() { this->closing = true; }
        void Pause();
        void Resume();

        void CaptureMouse();
        void ReleaseMouse();
        void GetMouseOffset(float& x, float& y) const;
        bool IsMouseButtonDown(std::int32_t button) const;

        void ShowDebugging();
        void HideDebugging();

        // Main thread: queues an event as the window's handler does.
        void PushEvent(const GameEvent& event);
        // Main thread: dispatches every queued event.
        void HandleEvents();
        // The clock: the step of this frame, at most 1 second; game time only while not paused.
        void UpdateTime();

        double GetDeltaTime() const { return this->deltaTime; }
        double GetTotalTime() const { return this->totalTime; }
        bool IsPaused() const { return this->paused; }
        GameWindow* GetWindow() const { return this->window; }
        BraxGUI::Server* GetGUI() const { return this->gui; }
        BraxType::FontServer* GetFontServer() const { return this->fontServer; }

        // The one game of the process, or null; what the GUI's Lua functions act on.
        static Game* GetLiveGame();

        bool isInitialised = false;
        bool closing = false;
        GameEventQueue eventQueue;
        BraxCore::Mutex eventLock;
        GameWindow* window = nullptr;
        GameWindowEventHandler windowEventHandler;
        BraxCore::Threading::Thread* updateThread = nullptr;
        GameUpdateJob* updateJob = nullptr;
        double deltaTime = 0.0;
        double totalTime = 0.0;
        BraxCore::Timer timer;
        BraxType::FontServer* fontServer = nullptr;
        BraxType::Font* defaultFont = nullptr;
        BraxGUI::Server* gui = nullptr;
        GUIEventHandler* guiEventHandler = nullptr;
        bool paused = false;
        bool hasFocus = true;
        BraxCore::Map<std::int32_t, bool> keys;
        BraxCore::Map<std::int32_t, bool> mouseButtons;
        // Made once the game window (and so the GL context) exists, as its
        // renderer acquires shaders and it loads its model from the working
        // folder; null when the window could not be made.
        ModelViewport* modelViewer = nullptr;
        // Gates the viewer's update and queue swap; nothing in the engine sets it.
        bool modelViewerActive = false;
        DebuggingOverlay overlay;
        // Frames of Run and their time per stage, logged when Run ends; the
        // game may restart a span of them and log it.
        FrameStats frameStats;
        // Each finished frame of Run, for scripts that drive the game from outside.
        FrameProgressFile frameProgress;
        // The seconds the game's world has simulated, for the frame progress:
        // the engine steps no world of its own, so the game sets it in its update.
        double worldTime = 0.0;
        bool captured = false;
        std::int32_t savedCursorX = 0;
        std::int32_t savedCursorY = 0;
        std::int32_t centreX = 0;
        std::int32_t centreY = 0;
        std::int32_t offsetX[2] = {0, 0};
        std::int32_t offsetY[2] = {0, 0};
        std::uint32_t offsetIndex = 0;

    protected:
        // For the tests of a derived game's logic: without a window the game
        // still makes its GUI server, over these fonts, which it then owns.
        // With a window it is the plain game, and the fonts are deleted.
        explicit Game(BraxType::FontServer* windowlessFonts);

        bool Initialise();
        bool InitialiseFonts();
        bool InitialiseGUI();
        void Shutdown();
        void Update();
        void Draw();
        void UpdateMouseCapture();
        void SwapRCQueues();
        void RefreshOverlay();

        friend class GameUpdateJob;

    private:
        void Dispatch(const GameEvent& event);
        void PostGUIButton(std::int32_t code, std::int32_t button);
        bool ownsLiveMark = false;
    };
}
