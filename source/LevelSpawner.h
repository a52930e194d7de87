#pragma once

#include <glm/vec3.hpp>

class Pickup;
class Switch;

// Where a level's objects come from: the world creates them, keeps them and
// deletes them when it clears; the level only places them.
class LevelSpawner
{
public:
    virtual ~LevelSpawner() = default;

    // A new switch, not yet in the scene: the level hangs it on a segment.
    virtual Switch* CreateSwitch() = 0;
    // Each places its object at the position and adds it to the scene.
    virtual Pickup* SpawnHealthPickup(const glm::vec3& position) = 0;
    virtual Pickup* SpawnGlowStickPickup(const glm::vec3& position) = 0;
    virtual Pickup* SpawnPistolAmmoPickup(const glm::vec3& position) = 0;
    virtual Pickup* SpawnARAmmoPickup(const glm::vec3& position) = 0;
    virtual Pickup* SpawnPistolPickup(const glm::vec3& position) = 0;
    virtual Pickup* SpawnARPickup(const glm::vec3& position) = 0;
    virtual void SpawnEnemy(const glm::vec3& position) = 0;
};
