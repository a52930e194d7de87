#include "FPSGame.h"

#include "World.h"

#include <BraxEngine/Game.h>
#include <BraxGUI/Server.h>

namespace
{
    struct Binding
    {
        std::int32_t input;
        std::int32_t action;
    };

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
        return found.exists ? map.buffer[found.index]->value : 0;
    }

    const std::int32_t keyEscape = 27;
}

FPSGame::FPSGame(BraxGUI::Server* guiServer)
    : gui(guiServer), inGameState(this), mainMenuState(this), inGameGUI(this, guiServer), mainMenu(this, guiServer)
{
    InitKeyBindings();
}

FPSGame::~FPSGame() = default;

void FPSGame::CaptureMouse()
{
    this->captured = true;
    if (this->engine != nullptr)
        this->engine->CaptureMouse();
}

void FPSGame::ReleaseMouse()
{
    this->captured = false;
    if (this->engine != nullptr)
        this->engine->ReleaseMouse();
}

void FPSGame::Close()
{
    this->closing = true;
    if (this->engine != nullptr)
        this->engine->Close();
}

void FPSGame::GetMouseOffset(float& x, float& y) const
{
    if (this->engine != nullptr)
    {
        this->engine->GetMouseOffset(x, y);
        return;
    }
    x = this->captured ? this->mouseOffsetX : 0.0f;
    y = this->captured ? this->mouseOffsetY : 0.0f;
}

bool FPSGame::IsMouseButtonDown(std::int32_t button) const
{
    if (this->engine != nullptr)
        return this->engine->IsMouseButtonDown(button);
    const BraxCore::SearchResult found = this->mouseButtons.Find(button);
    return found.exists && this->mouseButtons.buffer[found.index]->value;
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
    if (this->currentState == &state)
        return;
    if (this->currentState != nullptr)
        this->currentState->OnDeactivate();
    this->currentState = &state;
    state.OnActivate();
}

void FPSGame::OnPlayerReachedExit()
{
    ++this->exitReports;
    if (this->world == nullptr || this->world->levelsGenerated != 1)
    {
        this->nextLevelRequested = true;
        return;
    }
    if (this->gameOver)
        return;
    this->gameOver = true;
    if (this->currentState == &this->inGameState)
    {
        this->inGameGUI.ShowScreen(this->inGameGUI.win);
        ReleaseMouse();
    }
}

void FPSGame::OnKeyPressed(std::int32_t key)
{
    if (key == keyEscape && !this->gameOver)
    {
        if (this->paused)
        {
            this->paused = false;
            OnResume();
        }
        else
        {
            this->paused = true;
            OnPause();
        }
    }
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
    if (this->world != nullptr)
        this->world->scene.Pause();
}

void FPSGame::OnResume()
{
    if (this->currentState != nullptr)
        this->currentState->OnResume();
    if (this->world != nullptr && this->world->scene.IsPaused())
        this->world->scene.Resume();
}
