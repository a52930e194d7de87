#pragma once

#include "Player.h"

#include <BraxCore/List.h>
#include <BraxEngine/DefaultScene.h>
#include <BraxEngine/GameObjectGC.h>

#include <glm/vec3.hpp>

#include <cstdint>

class Actor;
class Enemy_LL;
class FPSGame;
class GlowStick;
class Projectile;

// Everything that lives in one game: the scene, the player, the objects spawned
// into it and the collector that deletes removed objects once nothing holds them.
// Every game object is created through a spawn operation here and removed only
// through RemoveObject.
class World
{
public:
    explicit World(FPSGame* game);
    ~World();

    World(const World&) = delete;
    World& operator=(const World&) = delete;

    FPSGame* game;
    BraxEngine::DefaultScene scene;
    Player player;
    BraxEngine::GameObjectGC collector;
    // Spawned enemies and glow sticks in spawn order; owned. Projectiles and
    // hit particles are not listed: they remove themselves.
    BraxCore::List<BraxEngine::GameObject*> spawnedObjects;

    // Serves the hit-particle spread and the glow-stick spin only.
    static std::int32_t randomSeed;

    Projectile* SpawnProjectile(const glm::vec3& position, const glm::vec3& velocity, Actor& shooter);
    Enemy_LL* SpawnEnemy(const glm::vec3& position);
    void SpawnHitParticles(const glm::vec3& direction, const glm::vec3& position, const glm::vec3& colour);
    GlowStick* SpawnGlowStick(const glm::vec3& position, const glm::vec3& velocity);

    // Hides the node and hands the object to the collector; asking twice is harmless.
    void RemoveObject(BraxEngine::GameObject& object);
};
