#pragma once

#include "GameConfig.h"
#include "GameState_InGame.h"
#include "GameState_MainMenu.h"
#include "InGameGUI.h"
#include "MainMenu.h"

#include <BraxCore/Map.h>

#include <cstdint>

class World;

namespace BraxGUI
{
    class Server;
}

namespace BraxEngine
{
    class Game;
}

// The game: its configuration, its states and screens, the input bindings and
// the flags that decide what is shown and whether the game is won or lost.
//
// The game's logic runs without a window (its tests construct it alone);
// GameApplication runs it in the engine's game. The block marked "stands in
// for the engine's game base" carries the base's names and forwards to it when
// there is one; the world is held by pointer and set by its owner.
class FPSGame
{
public:
    explicit FPSGame(BraxGUI::Server* guiServer = nullptr);
    ~FPSGame();

    FPSGame(const FPSGame&) = delete;
    FPSGame& operator=(const FPSGame&) = delete;

    // --- stands in for the engine's game base ---
    BraxGUI::Server* gui;
    bool paused = false;
    bool captured = false;
    bool closing = false;
    // Game time in seconds: the sum of the time steps of frames that were not paused.
    double totalTime = 0.0;
    // The smoothed mouse offset while captured, and the buttons held down.
    float mouseOffsetX = 0.0f;
    float mouseOffsetY = 0.0f;
    BraxCore::Map<std::int32_t, bool> mouseButtons;
    double GetTotalTime() const { return this->totalTime; }
    bool IsPaused() const { return this->paused; }
    void CaptureMouse();
    void ReleaseMouse();
    void GetMouseOffset(float& x, float& y) const;
    bool IsMouseButtonDown(std::int32_t button) const;
    void Close();
    // The engine's game this game runs in, when it has a window; the calls
    // above then reach it.
    BraxEngine::Game* engine = nullptr;
    BraxGUI::Server* GetGUI() const { return this->gui; }
    // --- end of the stand-in ---

    GameConfig config;
    World* world = nullptr;
    GameState_InGame inGameState;
    GameState_MainMenu mainMenuState;
    GameState* currentState = nullptr;
    BraxCore::Map<std::int32_t, std::int32_t> keyBindings;
    BraxCore::Map<std::int32_t, std::int32_t> mouseButtonBindings;
    InGameGUI inGameGUI;
    MainMenu mainMenu;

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

    void OnPlayerReachedExit();

    // Input forwarded to the current state (pause and resume as the game proper does).
    void OnKeyPressed(std::int32_t key);
    void OnKeyReleased(std::int32_t key);
    void OnMouseButtonDown(std::int32_t button, std::int32_t x, std::int32_t y);
    void OnMouseButtonUp(std::int32_t button, std::int32_t x, std::int32_t y);
    void OnPause();
    void OnResume();
};
