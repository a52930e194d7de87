#pragma once

#include "LevelPlacements.h"

class GameConfig;

// Percent chances, per room, of each pickup kind, in LevelPickupKind order.
struct LevelPickupChances
{
    static LevelPickupChances FromConfig(const GameConfig& config);

    int chances[LevelPickup_KindCount];
};
