#pragma once

#include "GameState.h"

// The main menu: the mouse is free, no crosshair, the menu document shown.
class GameState_MainMenu : public GameState
{
public:
    explicit GameState_MainMenu(FPSGame* owner) : GameState(owner) {}

    void OnActivate() override;
    void OnDeactivate() override;
};
