#pragma once

#include "LoadedModel.h"

#include <BraxEngine/DefaultProjectile.h>
#include <BraxEngine/GameObject.h>

class World;

// A fired round: a ray-tested point that falls with the scene's gravity, shows
// a trail once it is clear of the muzzle, hurts the actor it meets and leaves
// sparks where it stops.
class Projectile : public BraxEngine::DefaultProjectile, public BraxEngine::GameObject
{
public:
    World* world;
    // Held (its reference count raised) while this projectile exists.
    BraxEngine::GameObject* shooter;
    float damage;
    double life = 0.0;

    Projectile(World* world, BraxEngine::GameObject* shooter, float damage);
    ~Projectile() override;

    void OnLaunch() override;
    void OnUpdate(double deltaTime, glm::vec3& newPosition) override;
    void OnCollision(BraxEngine::SceneNode& hitNode, BraxEngine::DefaultProjectileRayTestCallback& hit) override;

    // The scene's update of the node moves the projectile.
    void OnUpdate(double deltaTime) override;

private:
    LoadedModel model;
};
