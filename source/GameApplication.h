#pragma once

#include "Crosshair.h"
#include "FPSGame.h"
#include "World.h"

#include <BraxEngine/DefaultViewportRenderer.h>
#include <BraxEngine/Game.h>
#include <BraxEngine/SceneViewport.h>

// The game in its window: the engine's run loop with the game's states,
// world, viewport and crosshair. FPSGame holds the game's own logic and is
// tested without a window; this class connects it to the engine's game base,
// keeping the pause flag and the game time of both in step.
class GameApplication : public BraxEngine::Game
{
public:
    GameApplication();
    ~GameApplication() override;

    FPSGame game;
    BraxEngine::SceneViewport viewport;
    BraxEngine::DefaultViewportRenderer viewportRenderer;
    World world;
    Crosshair crosshair;

    // A new game: the world cleared and a level generated, the player's stocks
    // reset, the in-game state shown.
    void StartGame();
    void GoToMainMenu();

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

private:
    void PullPaused() { this->game.paused = this->paused; }
    void PushPaused() { this->paused = this->game.paused; }
};
