#pragma once

#include "Crosshair.h"
#include "GameConfig.h"
#include "GameState_InGame.h"
#include "GameState_MainMenu.h"
#include "InGameGUI.h"
#include "MainMenu.h"
#include "World.h"

#include <BraxCore/Map.h>
#include <BraxEngine/DefaultViewportRenderer.h>
#include <BraxEngine/Game.h>
#include <BraxEngine/SceneViewport.h>

#include <cstdint>

namespace BraxCore
{
    class Script;
}

namespace BraxType
{
    class FontServer;
}

// The game: the engine's game with its configuration, the view of the world
// and its renderer, the world, the states and screens, the crosshair, the
// input bindings and the flags that decide what is shown and whether the game
// is won or lost. Pause, mouse capture and the game time are the engine's.
class FPSGame : public BraxEngine::Game
{
public:
    FPSGame();
    // For the tests of the game's logic: without a window the game still has
    // its GUI server, over these fonts (owned from here on).
    explicit FPSGame(BraxType::FontServer* windowlessFonts);
    ~FPSGame() override;

    GameConfig config;
    BraxEngine::SceneViewport viewport;
    BraxEngine::DefaultViewportRenderer viewportRenderer;
    World world;
    GameState_InGame inGameState;
    GameState_MainMenu mainMenuState;
    GameState* currentState = nullptr;
    BraxCore::Map<std::int32_t, std::int32_t> keyBindings;
    BraxCore::Map<std::int32_t, std::int32_t> mouseButtonBindings;
    InGameGUI inGameGUI;
    MainMenu mainMenu;
    Crosshair crosshair;

    bool nextLevelRequested = false;
    // Set on a win and on the player's death; projectiles no longer hurt once it is.
    bool gameOver = false;
    bool showCrosshair = false;
    bool overheadCamera = false;
    // Times the player stood at the lit exit.
    int exitReports = 0;

    void InitKeyBindings();
    // The action of a key or mouse button; 0 when it has none.
    std::int32_t GetKeyAction(std::int32_t key) const;
    std::int32_t GetMouseButtonAction(std::int32_t button) const;

    // The old state's OnDeactivate, then the new state's OnActivate; nothing
    // when the state is already current.
    void SwitchState(GameState& state);

    // A new game: the world cleared and a level generated, the player's stocks
    // reset, the in-game state shown.
    void StartGame();
    void GoToMainMenu();
    void OnPlayerReachedExit();
    void DrawCrosshair();

    // The functions "Start", "Exit" and "GoToMainMenu" of the GUI's Lua table Game.
    static int LuaStart(BraxCore::Script& script);
    static int LuaExit(BraxCore::Script& script);
    static int LuaGoToMainMenu(BraxCore::Script& script);

    void OnUpdate() override;
    void OnPostDraw() override;
    void OnSize(std::int32_t width, std::int32_t height) override;
    void OnMouseButtonDown(std::int32_t button, std::int32_t x, std::int32_t y) override;
    void OnMouseButtonUp(std::int32_t button, std::int32_t x, std::int32_t y) override;
    void OnKeyPressed(std::int32_t key) override;
    void OnKeyReleased(std::int32_t key) override;
    void OnLoseFocus() override;
    void OnSwapRCQueues() override;
    void OnPause() override;
    void OnResume() override;
};
