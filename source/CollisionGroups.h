#pragma once

#include <cstdint>

// The game's collision bits. Two participants meet when the group of each
// shares a bit with the mask of the other.
enum : int16_t
{
    CollisionGroup_Player = 2,
    CollisionGroup_Enemy = 4,
    CollisionGroup_Level = 8,
    CollisionGroup_Pickup = 16,
    CollisionGroup_EnemyRay = 32,
    CollisionGroup_Switch = 64,

    // Walls and floors stop the player, enemies, pickups and glow sticks, and block enemies' sight.
    CollisionMask_Level = CollisionGroup_Player | CollisionGroup_Enemy | CollisionGroup_Pickup |
                          CollisionGroup_EnemyRay,
    // Pickups rest on the level, push each other and are seen by enemies' rays.
    CollisionMask_PickupBody = CollisionGroup_Level | CollisionGroup_Pickup | CollisionGroup_EnemyRay,
    // A switch is a piece of level geometry that only the player meets.
    CollisionGroup_SwitchBody = CollisionGroup_Switch | CollisionGroup_Level,
    CollisionMask_PlayerOnly = CollisionGroup_Player
};

// The player meets enemies, level geometry, pickups and glow sticks, and enemies' rays.
enum : int16_t
{
    CollisionMask_Player = CollisionGroup_Enemy | CollisionGroup_Level | CollisionGroup_Pickup |
                           CollisionGroup_EnemyRay,
    // The use ray reaches switches only: nothing else blocks it.
    CollisionMask_UseRay = CollisionGroup_Switch
};
