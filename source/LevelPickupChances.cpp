/*
 * Copies the six per-kind pickup percentages from the game configuration into a
 * LevelPickupChances. They are indexed by LevelPickupKind, so PlacePickups can look up each kind
 * by its number.
 */
#include "LevelPickupChances.h"

#include "GameConfig.h"

LevelPickupChances LevelPickupChances::FromConfig(const GameConfig& config)
{
    LevelPickupChances result;
    result.chances[LevelPickup_Health] = config.levelGenHealthPickupChance;
    result.chances[LevelPickup_GlowStick] = config.levelGenGlowStickPickupChance;
    result.chances[LevelPickup_PistolAmmo] = config.levelGenPistolAmmoPickupChance;
    result.chances[LevelPickup_ARAmmo] = config.levelGenARAmmoPickupChance;
    result.chances[LevelPickup_Pistol] = config.levelGenPistolPickupChance;
    result.chances[LevelPickup_AR] = config.levelGenARPickupChance;
    return result;
}
