#pragma once

#include "Actor.h"

#include <BraxEngine/SceneNode.h>

class World;

// The one character the user controls, as far as the other actors and the
// flying objects meet him: an actor with his eye. His items, stocks, lights
// and actions are built on this.
class Player : public Actor
{
public:
    // The eye, 1.75 above the feet; it keeps its own orientation (the view).
    BraxEngine::SceneNode cameraNode;

    explicit Player(World* world);
};
