#pragma once

#include "LoadedModel.h"

#include <BraxEngine/GameObject.h>

class GameConfig;
class World;

// A power switch on a room wall: a box that only the player meets, 2 up and 4
// in front of its node along -z, and a lever that turns once and stays on.
class Switch : public BraxEngine::GameObject
{
public:
    World* world;
    bool activated = false;

    // The lever's key-frame ranges come from the game's configuration.
    Switch(World* world, const GameConfig& config);
    // Leaves the scene before its model and material go.
    ~Switch() override;

    // Turns the switch on and plays the lever's turn; a switch already on stays as it is.
    void Activate();

private:
    const GameConfig& config;
    LoadedModel model;
};
