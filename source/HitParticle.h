#pragma once

#include "LoadedModel.h"

#include <BraxEngine/GameObject.h>

#include <glm/vec3.hpp>

class World;

// A spark thrown out where a projectile stopped: a tiny glowing body that
// falls, passes through everything and is gone after a second.
class HitParticle : public BraxEngine::GameObject
{
public:
    World* world;
    double life = 1.0;

    HitParticle(World* world, const glm::vec3& velocity, const glm::vec3& colour);
    ~HitParticle() override;

    void OnUpdate(double deltaTime) override;

private:
    LoadedModel model;
};
