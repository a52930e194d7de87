/*
 * Builds the game: points the viewport at the player's camera, and with a window also adds it to
 * the scene and opens the main menu; fills the key and mouse-button maps; and registers Start,
 * Exit and GoToMainMenu in the GUI's Lua table Game. The Lua functions act only when the script's
 * "__GamePtr" equals the live game. SwitchState keeps one current state with paired deactivate and
 * activate calls. StartGame resets world, level count and player, and OnPlayerReachedExit either
 * asks for another level, which the next update builds, or declares the win once.
 */
#include "FPSGame.h"

#include "Player.h"

#include <BraxCore/Script.h>
#include <BraxCore/Window.h>
#include <BraxEngine/Renderer.h>
#include <BraxGUI/Server.h>

#include <lua5.2/lua.hpp>

namespace
{
    struct Binding
    {
        std::int32_t input;
        std::int32_t action;
    };

    // Loaded into the maps once by InitKeyBindings; Action_GlowStick appears in both tables, so a
    // key and a mouse button both give it.
    const Binding keyTable[] = {
        {87, GameState::Action_MoveForward}, {83, GameState::Action_MoveBackward},
        {65, GameState::Action_MoveLeft},    {68, GameState::Action_MoveRight},
        {70, GameState::Action_Flashlight},  {71, GameState::Action_GlowStick},
        {49, GameState::Action_Pistols},     {50, GameState::Action_Rifle},
        {82, GameState::Action_Reload},      {69, GameState::Action_Use},
    };

    const Binding buttonTable[] = {
        {1, GameState::Action_Fire},
        {2, GameState::Action_GlowStick},
    };

    std::int32_t Lookup(const BraxCore::Map<std::int32_t, std::int32_t>& map, std::int32_t key)
    {
        const BraxCore::SearchResult found = map.Find(key);
        // An unbound input yields 0, which the getters return as no action.
        return found.exists ? map.buffer[found.index]->value : 0;
    }

    // Acts only on the one live game, whatever the global "__GamePtr" holds.
    FPSGame* GameOfScript(BraxCore::Script& script)
    {
        // The global is read and popped so the Lua stack is left as it was; anything but light
        // userdata counts as no game.
        lua_getglobal(script.state, "__GamePtr");
        void* pointer = lua_islightuserdata(script.state, -1) ? lua_touserdata(script.state, -1) : nullptr;
        lua_pop(script.state, 1);
        BraxEngine::Game* live = BraxEngine::Game::GetLiveGame();
        // A stale or foreign pointer differs from the live game and yields null, so the Lua
        // function does nothing.
        return pointer != nullptr && pointer == live ? static_cast<FPSGame*>(live) : nullptr;
    }
}

FPSGame::FPSGame() : FPSGame(nullptr)
{
}

FPSGame::FPSGame(BraxType::FontServer* windowlessFonts)
    : BraxEngine::Game(windowlessFonts), world(this), inGameState(this), mainMenuState(this),
      inGameGUI(this, this->gui), mainMenu(this, this->gui)
{
    if (IsInitialised())
    {
        BraxCore::SetWindowTitle(this->window->window, "Vantrel");
        BraxCore::SetWindowClientSize(this->window->window, 1280, 720);
        this->viewport.SetViewportRenderer(&this->viewportRenderer);
    }
    // Set even without a window, so windowless tests still have a camera for the viewport.
    this->viewport.SetCameraNode(&this->world.player.cameraNode);
    // Without a window nothing draws: the scene records no frames for the view.
    if (IsInitialised())
        this->world.scene.AddViewport(this->viewport);

    InitKeyBindings();
    // Without a window the game's tests choose the states themselves.
    if (IsInitialised())
        SwitchState(this->mainMenuState);

    if (this->gui != nullptr)
    {
        BraxCore::Script& script = this->gui->scriptServer.script;
        // The stack height is saved and restored, so looking up Game leaves nothing behind whether
        // or not it was a table; without the table nothing is registered.
        const int top = lua_gettop(script.state);
        lua_getglobal(script.state, "Game");
        if (lua_istable(script.state, -1))
        {
            script.SetTableFunction("Start", &LuaStart);
            script.SetTableFunction("Exit", &LuaExit);
            script.SetTableFunction("GoToMainMenu", &LuaGoToMainMenu);
        }
        lua_settop(script.state, top);
    }

    if (IsInitialised())
        BraxEngine::Renderer::SetSwapInterval(0);
}

FPSGame::~FPSGame()
{
    // The viewport joined the scene only with a window, so it is removed only when it has a scene.
    if (this->viewport.GetScene() != nullptr)
        this->world.scene.RemoveViewport(this->viewport);
}

int FPSGame::LuaStart(BraxCore::Script& script)
{
    if (FPSGame* game = GameOfScript(script))
        game->StartGame();
    return 0;
}

int FPSGame::LuaExit(BraxCore::Script& script)
{
    if (FPSGame* game = GameOfScript(script))
        game->Close();
    return 0;
}

int FPSGame::LuaGoToMainMenu(BraxCore::Script& script)
{
    if (FPSGame* game = GameOfScript(script))
        game->GoToMainMenu();
    return 0;
}

void FPSGame::InitKeyBindings()
{
    for (const Binding& binding : keyTable)
        this->keyBindings.Add(binding.input, binding.action);
    for (const Binding& binding : buttonTable)
        this->mouseButtonBindings.Add(binding.input, binding.action);
}

std::int32_t FPSGame::GetKeyAction(std::int32_t key) const
{
    return Lookup(this->keyBindings, key);
}

std::int32_t FPSGame::GetMouseButtonAction(std::int32_t button) const
{
    return Lookup(this->mouseButtonBindings, button);
}

void FPSGame::SwitchState(GameState& state)
{
    // Choosing the current state again does nothing; on the first switch there is no old state to
    // deactivate.
    if (this->currentState == &state)
        return;
    if (this->currentState != nullptr)
        this->currentState->OnDeactivate();
    this->currentState = &state;
    state.OnActivate();
}

void FPSGame::StartGame()
{
    // Each game's frame times are measured apart from the menu's light frames.
    this->frameStats.RestartSpan();
    this->gameOver = false;
    // Cleared before Generate so the new level starts from an empty world.
    this->world.Clear();
    // Every game starts counting its levels afresh, so each ends at its first lit exit.
    this->world.levelsGenerated = 0;
    this->world.Generate();
    // Cleared after generation, so an exit request left over from the old game does not build
    // another level.
    this->nextLevelRequested = false;
    Player& player = this->world.player;
    player.Reset();
    player.PickUpPistol();
    player.hasFlashlight = true;
    player.glowSticks += 5;
    // Five sticks are added to what Reset leaves, then capped: with a configured maximum of 3,
    // five become 3.
    const std::uint32_t maxGlowSticks = static_cast<std::uint32_t>(this->config.playerBaseMaxGlowSticks);
    if (player.glowSticks > maxGlowSticks)
        player.glowSticks = maxGlowSticks;
    player.SelectFlashlight();
    SwitchState(this->inGameState);
    this->inGameState.OnActivate();
    Resume();
}

void FPSGame::GoToMainMenu()
{
    this->frameStats.ReportSpan("the game");
    SwitchState(this->mainMenuState);
}

void FPSGame::OnPlayerReachedExit()
{
    ++this->exitReports;
    // Reaching the exit wins only when exactly one level has been generated; any other count asks
    // the next OnUpdate for a new level instead.
    if (this->world.levelsGenerated != 1)
    {
        this->nextLevelRequested = true;
        return;
    }
    // gameOver makes the win happen once even if the player reports the exit again; exitReports
    // still counts every report.
    if (this->gameOver)
        return;
    this->gameOver = true;
    // The win screen and mouse release happen only in game; gameOver is set either way.
    if (this->currentState == &this->inGameState)
    {
        this->inGameGUI.ShowScreen(this->inGameGUI.win);
        ReleaseMouse();
    }
}
