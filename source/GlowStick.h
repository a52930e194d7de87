#pragma once

#include "LoadedModel.h"

#include <BraxEngine/GameObject.h>
#include <BraxEngine/SceneNode.h>

#include <glm/vec3.hpp>

class World;

// A thrown light: a small body that rests on the level and carries a point
// light one unit above it, fading with the stick's life; then it lies dark.
class GlowStick : public BraxEngine::GameObject
{
public:
    World* world;
    // Keeps its own orientation, so the light stays above the stick however it lies.
    BraxEngine::SceneNode lightNode;
    double life;

    GlowStick(World* world, const glm::vec3& position, const glm::vec3& linearVelocity,
              const glm::vec3& angularVelocity);
    ~GlowStick() override;

    void OnUpdate(double deltaTime) override;

private:
    LoadedModel model;
};
