/*
 * Routes window input. OnKeyPressed first handles the game-wide keys: Tab switches between the
 * overhead and the player's camera, F5 reloads the config, F12 toggles the debugging overlay, and
 * Escape toggles pause unless the game is over. Every key press and release and every mouse button
 * then goes to the current state, if any. Pause and resume are passed to the state and the scene,
 * and losing focus pauses.
 */
#include "FPSGame.h"

#include <BraxEngine/Log.h>

namespace
{
    const std::int32_t keyTab = 9;
    const std::int32_t keyEscape = 27;
    const std::int32_t keyF5 = 0xF000E;
    const std::int32_t keyF12 = 0xF0015;
}

void FPSGame::OnKeyPressed(std::int32_t key)
{
    if (key == keyTab)
    {
        this->overheadCamera = !this->overheadCamera;
        this->viewport.SetCameraNode(this->overheadCamera ? &this->world.overheadCameraNode
                                                          : &this->world.player.cameraNode);
    }
    else if (key == keyF5)
    {
        BraxEngine::Log("%s", "Refreshing Game Config...");
        this->config.Load();
    }
    else if (key == keyF12)
    {
        if (this->overlay.visible)
            HideDebugging();
        else
            ShowDebugging();
    }
    else if (key == keyEscape && !this->gameOver)
    {
        if (IsPaused())
            Resume();
        else
            Pause();
    }
    // The game-wide keys are passed on too: the state also sees Tab, F5, F12 and Escape.
    if (this->currentState != nullptr)
        this->currentState->OnKeyPressed(key);
}

void FPSGame::OnKeyReleased(std::int32_t key)
{
    if (this->currentState != nullptr)
        this->currentState->OnKeyReleased(key);
}

void FPSGame::OnMouseButtonDown(std::int32_t button, std::int32_t x, std::int32_t y)
{
    if (this->currentState != nullptr)
        this->currentState->OnMouseButtonDown(button, x, y);
}

void FPSGame::OnMouseButtonUp(std::int32_t button, std::int32_t x, std::int32_t y)
{
    if (this->currentState != nullptr)
        this->currentState->OnMouseButtonUp(button, x, y);
}

void FPSGame::OnPause()
{
    if (this->currentState != nullptr)
        this->currentState->OnPause();
    this->world.scene.Pause();
}

void FPSGame::OnResume()
{
    if (this->currentState != nullptr)
        this->currentState->OnResume();
    // The scene is resumed only while paused, whereas OnPause pauses it without checking.
    if (this->world.scene.IsPaused())
        this->world.scene.Resume();
}

// Regaining focus does not resume: the player does that.
void FPSGame::OnLoseFocus()
{
    Pause();
}
