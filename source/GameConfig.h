#pragma once

#include <BraxCore/Script.h>
#include <BraxCore/String.h>

// Every tunable value of the game, read from "configs/game.lua" in a Lua state
// of its own. The game reads the members whenever it needs them, so a reload
// takes effect wherever a value is next read.
class GameConfig
{
public:
    // Relative to the data folder.
    static constexpr const char* defaultFileName = "configs/game.lua";

    GameConfig();
    ~GameConfig();

    GameConfig(const GameConfig&) = delete;
    GameConfig& operator=(const GameConfig&) = delete;

    // Runs the file and reads every key; false (and no value changed) when the
    // file cannot be loaded or run.
    bool Load();

    // Logs the values as one entry (the animation ranges and the level
    // generator's values are not shown).
    void Print();

    BraxCore::Script script;
    BraxCore::String fileName;

    float displayFOV;
    float displayAspect;
    float displayZNear;
    float displayZFar;
    bool debuggingShowDebugging;

    float playerBaseWalkSpeed;
    float playerRotateSpeedX;
    float playerRotateSpeedY;
    float playerGlowStickLaunchVelocity;
    int playerBaseMaxHealth;
    int playerBaseMaxPistolRounds;
    int playerBaseMaxARRounds;
    int playerBaseMaxGlowSticks;

    float enemy1BaseWalkSpeed;
    int enemy1BaseHealth;
    float enemy1AttackRange;
    float enemy1AttackRate;
    float enemy1AttackDelay;
    float enemy1AttackDamage;

    float enemy2BaseWalkSpeed;
    int enemy2BaseHealth;
    float enemy2AttackRange;
    float enemy2AttackRate;
    float enemy2AttackDelay;
    float enemy2AttackDamage;

    float pistolBaseFireRate;
    float pistolBaseDamage;
    float pistolBaseVelocity;
    float pistolBaseAccuracy;
    float pistolBaseRecoil;
    int pistolBaseMagazineSize;
    float pistolBaseReloadSpeed;

    float arBaseFireRate;
    float arBaseDamage;
    float arBaseVelocity;
    float arBaseAccuracy;
    float arBaseRecoil;
    int arBaseMagazineSize;
    float arBaseReloadSpeed;

    float flashlightInnerAngle;
    float flashlightOuterAngle;
    float flashlightConstantAttenuation;
    float flashlightLinearAttenuation;
    float flashlightQuadraticAttenuation;
    float flashlightColourR;
    float flashlightColourG;
    float flashlightColourB;

    float glowStickConstantAttenuation;
    float glowStickLinearAttenuation;
    float glowStickQuadraticAttenuation;
    float glowStickColourR;
    float glowStickColourG;
    float glowStickColourB;
    float glowStickLifeTime;

    int pickupsBaseHealthAmount;
    int pickupsBasePistolAmmoCount;
    int pickupsBaseARAmmoCount;

    int animationsLightlingWalkStart;
    int animationsLightlingWalkEnd;
    int animationsLightlingAttackStart;
    int animationsLightlingAttackEnd;
    int animationsPistolIdleStart;
    int animationsPistolIdleEnd;
    int animationsPistolFireStart;
    int animationsPistolFireEnd;
    int animationsARIdleStart;
    int animationsARIdleEnd;
    int animationsARFireStart;
    int animationsARFireEnd;
    int animationsPowerSwitchIdleStart;
    int animationsPowerSwitchIdleEnd;
    int animationsPowerSwitchSwitchStart;
    int animationsPowerSwitchSwitchEnd;

    int levelGenHealthPickupChance;
    int levelGenGlowStickPickupChance;
    int levelGenPistolAmmoPickupChance;
    int levelGenARAmmoPickupChance;
    int levelGenPistolPickupChance;
    int levelGenARPickupChance;
    int levelGenBaseMinEnemyCount;
    int levelGenBaseMaxEnemyCount;
    // The seed of every game's first level; 0 draws each level from the clock.
    int levelGenSeed;
};
