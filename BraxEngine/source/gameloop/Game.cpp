/*
 * Runs one game: Initialise creates the window, an update thread and job, fonts, the GUI and a
 * model viewer. A game that starts successfully records itself in liveGame as the one live game.
 * GUI scripts get a Game table whose Close, Pause and Resume act only when the __GamePtr global
 * matches that live game. The destructor tears everything down in dependency order and clears the
 * mark only if this game set it. A second constructor builds a windowless GUI around a font server
 * it is given.
 */
#include <BraxEngine/Config.h>
#include <BraxEngine/FontEventHandler.h>
#include <BraxEngine/Game.h>
#include <BraxEngine/Log.h>
#include <BraxEngine/ModelViewport.h>
#include <BraxEngine/Renderer.h>
#include <BraxEngine/ThreadCache.h>

#include <BraxCore/FontDirectories.h>
#include <BraxCore/Script.h>
#include <BraxCore/Window.h>

#include <BraxGUI/Server.h>

#include <BraxType/FontInfo.h>
#include <BraxType/FontServer.h>

#include <lua5.2/lua.hpp>

#include <atomic>

namespace BraxEngine
{
    namespace
    {
        // Set by a game that started, or by a windowless one when it is free; only the owner
        // clears it.
        std::atomic<Game*> liveGame{nullptr};

        // "__GamePtr" is a global any script can overwrite: the functions act
        // only on the one live game, whatever the global holds.
        Game* GameOfScript(BraxCore::Script& script)
        {
            lua_getglobal(script.state, "__GamePtr");
            // Any value that is not light userdata counts as no game.
            void* pointer = lua_islightuserdata(script.state, -1) ? lua_touserdata(script.state, -1) : nullptr;
            lua_pop(script.state, 1);
            Game* game = liveGame.load();
            return pointer != nullptr && pointer == game ? game : nullptr;
        }

        int LuaClose(BraxCore::Script& script)
        {
            if (Game* game = GameOfScript(script))
                game->Close();
            return 0;
        }

        int LuaPause(BraxCore::Script& script)
        {
            if (Game* game = GameOfScript(script))
                game->Pause();
            return 0;
        }

        int LuaResume(BraxCore::Script& script)
        {
            if (Game* game = GameOfScript(script))
                game->Resume();
            return 0;
        }
    }

    Game* Game::GetLiveGame()
    {
        return liveGame.load();
    }

    Game::Game()
    {
        this->windowEventHandler.game = this;
        // A second game posts the error and stays uninitialised, with no window, so its Shutdown
        // has little to undo.
        if (liveGame.load() != nullptr)
        {
            // The first game keeps its mark: only its own destructor clears it.
            PostError("A Game object has already been created. Only a single Game object can be created for each "
                      "application.");
            return;
        }
        this->isInitialised = Initialise();
        // A game that could not start is no game: another may be made after it.
        if (this->isInitialised)
        {
            liveGame.store(this);
            this->ownsLiveMark = true;
        }
    }

    Game::~Game()
    {
        // Shutdown copes with a partial start: each member is null-checked, or deleted as null.
        Shutdown();
        if (this->ownsLiveMark)
            liveGame.store(nullptr);
    }

    bool Game::IsInitialised() const
    {
        return this->isInitialised;
    }

    bool Game::Initialise()
    {
        this->window = Renderer::CreateGameWindow();
        // Failing here returns before anything else is allocated.
        if (this->window == nullptr)
        {
            PostError("Error initialising renderer.");
            return false;
        }
        // May be null, since AcquireThread returns null before ThreadCache::Startup.
        this->updateThread = ThreadCache::AcquireThread(true);
        this->updateJob = new GameUpdateJob(this);
        BraxCore::SetWindowTitle(this->window->window, "BraxEngine Game");
        // From the configuration, where the defaults give 1280 by 720; a missing or non-numeric
        // key gives 0.
        int height = GetConfigInteger("Display.Height");
        int width = GetConfigInteger("Display.Width");
        BraxCore::SetWindowClientSize(this->window->window, width, height);
        BraxCore::SetWindowProperty(this->window->window, BraxCore::WindowProperty_EventHandler,
                                    static_cast<BraxCore::WindowEventHandler*>(&this->windowEventHandler));
        BraxCore::ShowWindow(this->window->window);

        Log("Loading Fonts...");
        // A font or GUI failure is logged but does not stop the game from starting.
        if (!InitialiseFonts())
            Log("Error loading fonts.");
        Log("Loading GUI...");
        if (!InitialiseGUI())
            Log("Error loading GUI.");
        this->modelViewer = new ModelViewport(this);
        return true;
    }

    bool Game::InitialiseFonts()
    {
        this->fontServer = new BraxType::FontServer("var/fonts.cache");
        // The system font folders are tried only when "engine/fonts" fails to load.
        if (!this->fontServer->cache.LoadDirectory("engine/fonts"))
        {
            const BraxCore::Vector<char*>* directories = BraxCore::GetFontDirectories();
            for (uint32_t i = 0; directories != nullptr && i < directories->count; ++i)
                this->fontServer->cache.LoadDirectory(directories->buffer[i]);
        }
        this->fontServer->AttachEventHandler(&FontEventHandler::instance);
        BraxType::FontInfo request;
        request.family = "DejaVu Sans Mono";
        request.sizeInPoints = 9;
        // Released in Shutdown before the font server is deleted.
        this->defaultFont = this->fontServer->AcquireFont(request);
        return true;
    }

    bool Game::InitialiseGUI()
    {
        this->guiEventHandler = new GUIEventHandler(this);
        this->gui = new BraxGUI::Server(this->fontServer);
        this->gui->eventHandler = this->guiEventHandler;
        // The window was sized before its events reached the game: the GUI
        // starts at the window's size instead of waiting for a size event.
        std::int32_t width = 0;
        std::int32_t height = 0;
        if (this->window != nullptr && BraxCore::GetWindowClientSize(this->window->window, width, height))
            this->gui->SetViewportSize(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
        lua_State* state = this->gui->scriptServer.script.state;
        int top = lua_gettop(state);
        // Used only to compare against liveGame in GameOfScript, never dereferenced from the
        // script.
        lua_pushlightuserdata(state, this);
        lua_setglobal(state, "__GamePtr");
        // The table left on top is filled by the three SetTableFunction calls and then named Game.
        lua_newtable(state);
        this->gui->scriptServer.script.SetTableFunction("Close", &LuaClose);
        this->gui->scriptServer.script.SetTableFunction("Pause", &LuaPause);
        this->gui->scriptServer.script.SetTableFunction("Resume", &LuaResume);
        lua_setglobal(state, "Game");
        lua_settop(state, top);
        return true;
    }

    void Game::Shutdown()
    {
        if (this->fontServer != nullptr && this->defaultFont != nullptr)
            this->fontServer->UnacquireFont(this->defaultFont);
        this->defaultFont = nullptr;
        delete this->gui;
        this->gui = nullptr;
        // After the GUI, whose elements may still hold the viewer's handler.
        delete this->modelViewer;
        this->modelViewer = nullptr;
        // The font server goes after the GUI, which was built with it.
        delete this->fontServer;
        this->fontServer = nullptr;
        delete this->guiEventHandler;
        this->guiEventHandler = nullptr;
        delete this->updateJob;
        this->updateJob = nullptr;
        if (this->window != nullptr)
        {
            // A captured cursor is shown again before the window goes.
            if (this->captured)
                BraxCore::ShowCursor();
            // The handler is detached first, so no event reaches the game while its window is
            // being destroyed.
            BraxCore::SetWindowProperty(this->window->window, BraxCore::WindowProperty_EventHandler, nullptr);
            Renderer::DestroyGameWindow(this->window);
            this->window = nullptr;
        }
    }

    // OnPause and OnResume run only when the state actually changes.
    void Game::Pause()
    {
        if (this->paused)
            return;
        this->paused = true;
        OnPause();
    }

    void Game::Resume()
    {
        if (!this->paused)
            return;
        this->paused = false;
        OnResume();
    }

    Game::Game(BraxType::FontServer* windowlessFonts) : Game()
    {
        // The given font server is used only when Game() left no window and no font server;
        // otherwise this constructor deletes it and does no more.
        if (this->window != nullptr || this->fontServer != nullptr || windowlessFonts == nullptr)
        {
            delete windowlessFonts;
            return;
        }
        this->fontServer = windowlessFonts;
        InitialiseGUI();
        // Its scripts reach it as the live game, as a started game's do.
        Game* none = nullptr;
        // Takes the mark only if no game holds it, so a windowless game made while another is live
        // never owns it.
        if (liveGame.compare_exchange_strong(none, this))
            this->ownsLiveMark = true;
    }

    // Errors go through PostError; warnings and log messages go through Log.
    void GUIEventHandler::OnError(const char* message)
    {
        PostError("%s", message);
    }

    void GUIEventHandler::OnWarning(const char* message)
    {
        Log("%s", message);
    }

    void GUIEventHandler::OnLog(const char* message)
    {
        Log("%s", message);
    }

    void GUIEventHandler::OnChangeCursor(int cursor)
    {
        // The update thread asks; the window layer applies it when the main
        // thread next pumps the window's messages.
        if (cursor >= 1 && cursor <= 8 && this->game->window != nullptr)
            BraxCore::SetWindowCursor(this->game->window->window, cursor);
    }
}
