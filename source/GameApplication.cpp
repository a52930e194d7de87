/*
 * Runs the game inside the engine's window loop. The constructor gives every FPSGame screen the
 * GUI server, points the viewport at the player's camera, enters the main-menu state and registers
 * Start, Exit and GoToMainMenu in the Lua table "Game". Each frame, OnUpdate either generates a
 * requested level or steps the current state and the GUI, and OnPostDraw copies the viewport
 * renderer's colour buffer to the window and adds the crosshair. The engine's paused flag is
 * shared with the game: input and pause callbacks first copy it into the game, and the callbacks
 * that can change it copy it back.
 */
#include "GameApplication.h"

#include "DisplayProjection.h"
#include "Player.h"

#include <BraxEngine/CameraComponent.h>
#include <BraxEngine/Log.h>
#include <BraxEngine/Renderer.h>
#include <BraxEngine/ShaderLibrary.h>
#include <BraxEngine/Texture2DLibrary.h>
#include <BraxEngine/VertexArrayLibrary.h>
#include <BraxCore/Script.h>
#include <BraxCore/Window.h>
#include <BraxGUI/Server.h>

#include <lua5.2/lua.hpp>

namespace
{
    const std::int32_t keyTab = 9;
    const std::int32_t keyF5 = 0xF000E;
    const std::int32_t keyF12 = 0xF0015;

    // Acts only on the one live game, whatever the global "__GamePtr" holds.
    GameApplication* ApplicationOfScript(BraxCore::Script& script)
    {
        // lua_getglobal pushes the value and lua_pop removes it, so the stack is left as it was
        // whatever the global holds.
        lua_getglobal(script.state, "__GamePtr");
        void* pointer = lua_islightuserdata(script.state, -1) ? lua_touserdata(script.state, -1) : nullptr;
        lua_pop(script.state, 1);
        BraxEngine::Game* live = BraxEngine::Game::GetLiveGame();
        // Null when the global is absent, is not light userdata, or differs from the live game, so
        // only the live game's pointer reaches the cast.
        return pointer != nullptr && pointer == live ? static_cast<GameApplication*>(live) : nullptr;
    }

    // The three handlers run when GUI scripts call Game.Start, Game.Exit and Game.GoToMainMenu;
    // each does nothing when ApplicationOfScript returns null.
    int LuaStart(BraxCore::Script& script)
    {
        if (GameApplication* application = ApplicationOfScript(script))
            application->StartGame();
        return 0;
    }

    int LuaExit(BraxCore::Script& script)
    {
        if (GameApplication* application = ApplicationOfScript(script))
            application->Close();
        return 0;
    }

    int LuaGoToMainMenu(BraxCore::Script& script)
    {
        if (GameApplication* application = ApplicationOfScript(script))
            application->GoToMainMenu();
        return 0;
    }
}

GameApplication::GameApplication() : game(nullptr), world(&game)
{
    // These links are set before the IsInitialised check, so game and its screens point at this
    // object, the world and the GUI server even when initialisation failed and the rest of the
    // constructor is skipped.
    this->game.engine = this;
    this->game.world = &this->world;
    this->game.gui = this->gui;
    this->game.inGameGUI.server = this->gui;
    this->game.inGameGUI.hud.server = this->gui;
    this->game.inGameGUI.pause.server = this->gui;
    this->game.inGameGUI.win.server = this->gui;
    this->game.inGameGUI.lose.server = this->gui;
    this->game.mainMenu.server = this->gui;
    if (!IsInitialised())
        return;

    BraxCore::SetWindowTitle(this->window->window, "Vantrel");
    BraxCore::SetWindowClientSize(this->window->window, 1280, 720);

    this->viewport.SetViewportRenderer(&this->viewportRenderer);
    this->viewport.SetCameraNode(&this->world.player.cameraNode);
    this->world.scene.AddViewport(this->viewport);

    this->game.SwitchState(this->game.mainMenuState);

    BraxCore::Script& script = this->gui->scriptServer.script;
    // The top is saved and restored so the value pushed by lua_getglobal does not stay on the
    // script's stack; without a "Game" table no function is registered.
    const int top = lua_gettop(script.state);
    lua_getglobal(script.state, "Game");
    if (lua_istable(script.state, -1))
    {
        script.SetTableFunction("Start", &LuaStart);
        script.SetTableFunction("Exit", &LuaExit);
        script.SetTableFunction("GoToMainMenu", &LuaGoToMainMenu);
    }
    lua_settop(script.state, top);

    // A swap interval of 0 presents frames without waiting for vertical sync.
    BraxEngine::Renderer::SetSwapInterval(0);
}

GameApplication::~GameApplication()
{
    // The viewport is removed only while it is still attached to a scene.
    if (this->viewport.GetScene() != nullptr)
        this->world.scene.RemoveViewport(this->viewport);
}

void GameApplication::StartGame()
{
    // The engine's flag is pulled first so the resume check below sees the current value, and it
    // is pushed back at the end.
    PullPaused();
    // Each game's frame times are measured apart from the menu's light frames.
    this->frameStats.RestartSpan();
    FPSGame& g = this->game;
    g.gameOver = false;
    // The old level is cleared before the count is reset and the new level generated.
    this->world.Clear();
    // Every game starts counting its levels afresh, so each ends at its first lit exit.
    this->world.levelsGenerated = 0;
    this->world.Generate();
    g.nextLevelRequested = false;
    Player& player = this->world.player;
    // Reset comes before the pistol, flashlight and glow sticks are given. The glow-stick count is
    // then capped at the configured maximum: 2 plus 5 against a maximum of 6 gives 6, and with the
    // constructor's default maximum of 0 the count ends at 0 unless the file sets it.
    player.Reset();
    player.PickUpPistol();
    player.hasFlashlight = true;
    player.glowSticks += 5;
    const std::uint32_t maxGlowSticks = static_cast<std::uint32_t>(g.config.playerBaseMaxGlowSticks);
    if (player.glowSticks > maxGlowSticks)
        player.glowSticks = maxGlowSticks;
    player.SelectFlashlight();
    g.SwitchState(g.inGameState);
    g.inGameState.OnActivate();
    // A game still paused from before is unpaused and told through OnResume; PushPaused then
    // clears the engine's flag as well.
    if (g.paused)
    {
        g.paused = false;
        g.OnResume();
    }
    PushPaused();
}

void GameApplication::GoToMainMenu()
{
    // Reports the frame times gathered since StartGame's RestartSpan.
    this->frameStats.ReportSpan("the game");
    this->game.SwitchState(this->game.mainMenuState);
}

void GameApplication::OnUpdate()
{
    const double deltaTime = GetDeltaTime();
    this->game.totalTime = GetTotalTime();
    // A requested level takes a frame of its own: the frame returns before PullPaused, the state
    // update and the GUI step, so these first run against the new level on the next frame.
    if (this->game.nextLevelRequested)
    {
        this->world.Generate();
        this->game.nextLevelRequested = false;
        return;
    }
    PullPaused();
    if (this->game.currentState != nullptr)
        this->game.currentState->OnUpdate(deltaTime);
    if (this->gui != nullptr)
        this->gui->Step(deltaTime);
}

void GameApplication::OnPostDraw()
{
    // Draws to the window's framebuffer over the full viewport size. Depth test and writes are off
    // for the quad and the crosshair, then turned back on.
    BraxEngine::Renderer::SetFramebuffer(nullptr);
    BraxEngine::Renderer::SetViewport(0, 0, this->viewport.GetWidth(), this->viewport.GetHeight());
    BraxEngine::Texture2D* texture = this->viewportRenderer.GetColourBuffer();
    // The black texture is drawn while the viewport renderer has no colour buffer.
    if (texture == nullptr)
        texture = BraxEngine::Texture2DLibrary::blackTexture;
    BraxEngine::Renderer::DisableDepthTest();
    BraxEngine::Renderer::DisableDepthWrites();
    BraxEngine::Renderer::SetShader(BraxEngine::ShaderLibrary::GetFullscreenQuadShader());
    BraxEngine::Renderer::SetShaderParameter("Texture", texture);
    BraxEngine::Renderer::Draw(BraxEngine::VertexArrayLibrary::GetFullscreenQuadVA());
    if (this->game.showCrosshair)
        this->crosshair.Draw(glm::vec2(this->viewport.GetWidth() * 0.5f, this->viewport.GetHeight() * 0.5f));
    BraxEngine::Renderer::EnableDepthTest();
    BraxEngine::Renderer::EnableDepthWrites();
}

void GameApplication::OnSize(std::int32_t width, std::int32_t height)
{
    // Sizes below 1 are raised to 1 so the unsigned casts see a positive value; a minimised 0 by 0
    // window gets a 1 by 1 viewport and framebuffer.
    if (width < 1)
        width = 1;
    if (height < 1)
        height = 1;
    this->viewport.Resize(static_cast<unsigned>(width), static_cast<unsigned>(height));
    this->viewportRenderer.ResizeFramebuffer(static_cast<unsigned>(width), static_cast<unsigned>(height));
    // The current camera node, player or overhead, gets a projection rebuilt from the config; the
    // assert requires that node to carry a CameraComponent.
    if (BraxEngine::SceneNode* node = this->viewport.GetCameraNode())
    {
        BraxEngine::CameraComponent* cameraComponent = node->GetComponent<BraxEngine::CameraComponent>();
        BRAXCORE_ASSERT(cameraComponent != nullptr);
        SetDisplayProjection(*cameraComponent, this->game.config);
    }
    this->crosshair.SetProjection(this->viewport.Get2DProjection());
}

void GameApplication::OnMouseButtonDown(std::int32_t button, std::int32_t x, std::int32_t y)
{
    PullPaused();
    this->game.OnMouseButtonDown(button, x, y);
}

void GameApplication::OnMouseButtonUp(std::int32_t button, std::int32_t x, std::int32_t y)
{
    PullPaused();
    this->game.OnMouseButtonUp(button, x, y);
}

void GameApplication::OnKeyPressed(std::int32_t key)
{
    PullPaused();
    // Tab switches between the overhead camera and the player's; the flag and the viewport's
    // camera node change together.
    if (key == keyTab)
    {
        this->game.overheadCamera = !this->game.overheadCamera;
        this->viewport.SetCameraNode(this->game.overheadCamera ? &this->world.overheadCameraNode
                                                               : &this->world.player.cameraNode);
    }
    else if (key == keyF5)
    {
        BraxEngine::Log("%s", "Refreshing Game Config...");
        // Reruns the config file; a failed load logs an error and leaves every value as it was.
        this->game.config.Load();
    }
    else if (key == keyF12)
    {
        // F12 shows or hides the debugging overlay, depending on whether it is visible now.
        if (this->overlay.visible)
            HideDebugging();
        else
            ShowDebugging();
    }
    // Escape is the game's own: it pauses or resumes unless the game is over.
    this->game.OnKeyPressed(key);
    // Copies back any pause or resume made by the game's key handler.
    PushPaused();
}

void GameApplication::OnKeyReleased(std::int32_t key)
{
    PullPaused();
    this->game.OnKeyReleased(key);
}

void GameApplication::OnLoseFocus()
{
    PullPaused();
    // A running game is paused and told once; an already paused game does not get OnPause again.
    if (!this->game.paused)
    {
        this->game.paused = true;
        this->game.OnPause();
    }
    PushPaused();
}

void GameApplication::OnSwapRCQueues()
{
    this->viewportRenderer.OnSwapRCQueues();
}

void GameApplication::OnPause()
{
    // The engine's flag is the source here: it is pulled into the game and nothing is pushed back.
    PullPaused();
    this->game.OnPause();
}

void GameApplication::OnResume()
{
    PullPaused();
    this->game.OnResume();
}
