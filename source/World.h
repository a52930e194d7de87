#pragma once

#include "Level.h"
#include "LevelScene.h"
#include "LoadedModel.h"
#include "Player.h"

#include <BraxCore/List.h>
#include <BraxCore/Vector.h>
#include <BraxEngine/DefaultScene.h>
#include <BraxEngine/GameObjectGC.h>
#include <BraxEngine/SceneNode.h>

#include <glm/vec3.hpp>

#include <cstdint>

class Actor;
class Enemy_LL;
class FPSGame;
class GlowStick;
class Pickup;
class Projectile;
class Switch;

// Everything that lives in one game: the scene, the level, the player, the
// exit marker, the objects spawned into the scene and the power switches, and
// the collector that deletes removed objects once nothing holds them. Every
// game object is created through a spawn operation here and removed only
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
    Level level;
    // The level's segments in the scene; replaced by each Generate.
    LevelScene levelScene;
    Player player;
    // Glows at the exit: red until the power is on, then green.
    BraxEngine::SceneNode exitMarker;
    BraxEngine::GameObjectGC collector;
    // Counts every level built since construction; nothing resets it.
    int levelsGenerated = 0;
    // Spawned enemies, pickups and glow sticks in spawn order; owned. Projectiles
    // and hit particles are not listed: they remove themselves.
    BraxCore::List<BraxEngine::GameObject*> spawnedObjects;
    // Projectiles and hit particles that have not removed themselves yet. A new
    // game leaves them flying; only the world's end deletes those still here.
    BraxCore::List<BraxEngine::GameObject*> flyingObjects;
    // The level's power switches in creation order; owned.
    BraxCore::Vector<Switch*> switches{1};
    bool power = false;
    BraxEngine::SceneNode ambientLight;
    BraxEngine::SceneNode overheadCameraNode;

    // Serves the hit-particle spread and the glow-stick spin only.
    static std::int32_t randomSeed;

    // Builds the next level (from the configured seed when there is one, else
    // from the time; or from the given seed), places the
    // player at the entrance looking in and the exit marker at the exit, and
    // builds the navigation mesh; returns the mesh build's result.
    bool Generate();
    bool Generate(std::int32_t seed);

    // Deletes every spawned object and switch, puts the power off and takes the
    // exit marker out of the scene. The level's segments stay until the next Generate.
    void Clear();

    // A new switch, not yet in the scene: the level hangs it on a segment.
    Switch* CreateSwitch();
    Pickup* SpawnHealthPickup(const glm::vec3& position);
    Pickup* SpawnGlowStickPickup(const glm::vec3& position);
    Pickup* SpawnPistolAmmoPickup(const glm::vec3& position);
    Pickup* SpawnARAmmoPickup(const glm::vec3& position);
    Pickup* SpawnPistolPickup(const glm::vec3& position);
    Pickup* SpawnARPickup(const glm::vec3& position);

    // A shot of 10 damage; it removes itself.
    Projectile* SpawnProjectile(const glm::vec3& position, const glm::vec3& velocity, Actor& shooter);
    Enemy_LL* SpawnEnemy(const glm::vec3& position);
    // Five sparks spread about the direction; they remove themselves.
    void SpawnHitParticles(const glm::vec3& direction, const glm::vec3& position, const glm::vec3& colour);
    GlowStick* SpawnGlowStick(const glm::vec3& position, const glm::vec3& velocity);

    // Hides the node, hands the object to the collector and unlists it; asking twice is harmless.
    void RemoveObject(BraxEngine::GameObject& object);

    // False when every switch is on, or when there is none.
    bool IsAnySwitchOff() const;
    // Turns the switch on; once all are, the power comes on and the exit turns green.
    void ActivateSwitch(Switch& s);

private:
    bool PlaceLevel();
    Pickup* Spawn(Pickup* pickup, const glm::vec3& position);

    LoadedModel exitMarkerModel;
};
