/*
 * Loads the game's tunable values from a Lua file and logs them. Two tables drive the work:
 * configKeys maps each dotted Lua path to a float or int member through pointers to members, and
 * printedValues lists the labels and members of the log dump, with empty lines between groups. The
 * constructor sets defaults and calls Load. Load runs the file in the config's own Lua state,
 * reads each listed key through Script::Get with range-checked conversions, and then calls Print.
 */
#include "GameConfig.h"

#include <BraxEngine/Log.h>

#include <lua.hpp>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

namespace
{
    // One key of the file: its dotted name and the member it fills.
    struct ConfigKey
    {
        // Dotted path given to Script::Get.
        const char* key;
        // The macros below set exactly one of the two member pointers per entry; Load tests
        // floatMember and otherwise writes through intMember.
        float GameConfig::*floatMember;
        int GameConfig::*intMember;
    };

// A member is read from the file only if it has an entry made with one of these macros.
#define FLOAT_KEY(key, member) { key, &GameConfig::member, nullptr }
#define INT_KEY(key, member) { key, nullptr, &GameConfig::member }

    // Entries are read in this order. debuggingShowDebugging has no entry, so Load never changes
    // it and it keeps the constructor's true.
    const ConfigKey configKeys[] = {
        FLOAT_KEY("Game.Display.FOV", displayFOV),
        FLOAT_KEY("Game.Display.Aspect", displayAspect),
        FLOAT_KEY("Game.Display.ZNear", displayZNear),
        FLOAT_KEY("Game.Display.ZFar", displayZFar),
        FLOAT_KEY("Game.Player.BaseWalkSpeed", playerBaseWalkSpeed),
        FLOAT_KEY("Game.Player.RotateSpeedX", playerRotateSpeedX),
        FLOAT_KEY("Game.Player.RotateSpeedY", playerRotateSpeedY),
        FLOAT_KEY("Game.Player.GlowStickLaunchVelocity", playerGlowStickLaunchVelocity),
        INT_KEY("Game.Player.BaseMaxHealth", playerBaseMaxHealth),
        INT_KEY("Game.Player.BaseMaxPistolRounds", playerBaseMaxPistolRounds),
        INT_KEY("Game.Player.BaseMaxARRounds", playerBaseMaxARRounds),
        INT_KEY("Game.Player.BaseMaxGlowSticks", playerBaseMaxGlowSticks),
        FLOAT_KEY("Game.Enemy1.BaseWalkSpeed", enemy1BaseWalkSpeed),
        INT_KEY("Game.Enemy1.BaseHealth", enemy1BaseHealth),
        FLOAT_KEY("Game.Enemy1.AttackRange", enemy1AttackRange),
        FLOAT_KEY("Game.Enemy1.AttackRate", enemy1AttackRate),
        FLOAT_KEY("Game.Enemy1.AttackDelay", enemy1AttackDelay),
        FLOAT_KEY("Game.Enemy1.AttackDamage", enemy1AttackDamage),
        FLOAT_KEY("Game.Enemy2.BaseWalkSpeed", enemy2BaseWalkSpeed),
        INT_KEY("Game.Enemy2.BaseHealth", enemy2BaseHealth),
        FLOAT_KEY("Game.Enemy2.AttackRange", enemy2AttackRange),
        FLOAT_KEY("Game.Enemy2.AttackRate", enemy2AttackRate),
        FLOAT_KEY("Game.Enemy2.AttackDelay", enemy2AttackDelay),
        FLOAT_KEY("Game.Enemy2.AttackDamage", enemy2AttackDamage),
        FLOAT_KEY("Game.Pistol.BaseFireRate", pistolBaseFireRate),
        FLOAT_KEY("Game.Pistol.BaseDamage", pistolBaseDamage),
        FLOAT_KEY("Game.Pistol.BaseVelocity", pistolBaseVelocity),
        FLOAT_KEY("Game.Pistol.BaseAccuracy", pistolBaseAccuracy),
        FLOAT_KEY("Game.Pistol.BaseRecoil", pistolBaseRecoil),
        INT_KEY("Game.Pistol.BaseMagazineSize", pistolBaseMagazineSize),
        FLOAT_KEY("Game.Pistol.BaseReloadSpeed", pistolBaseReloadSpeed),
        FLOAT_KEY("Game.AR.BaseFireRate", arBaseFireRate),
        FLOAT_KEY("Game.AR.BaseDamage", arBaseDamage),
        FLOAT_KEY("Game.AR.BaseVelocity", arBaseVelocity),
        FLOAT_KEY("Game.AR.BaseAccuracy", arBaseAccuracy),
        FLOAT_KEY("Game.AR.BaseRecoil", arBaseRecoil),
        INT_KEY("Game.AR.BaseMagazineSize", arBaseMagazineSize),
        FLOAT_KEY("Game.AR.BaseReloadSpeed", arBaseReloadSpeed),
        FLOAT_KEY("Game.Flashlight.InnerAngle", flashlightInnerAngle),
        FLOAT_KEY("Game.Flashlight.OuterAngle", flashlightOuterAngle),
        FLOAT_KEY("Game.Flashlight.ConstantAttenuation", flashlightConstantAttenuation),
        FLOAT_KEY("Game.Flashlight.LinearAttenuation", flashlightLinearAttenuation),
        FLOAT_KEY("Game.Flashlight.QuadraticAttenuation", flashlightQuadraticAttenuation),
        FLOAT_KEY("Game.Flashlight.ColourR", flashlightColourR),
        FLOAT_KEY("Game.Flashlight.ColourG", flashlightColourG),
        FLOAT_KEY("Game.Flashlight.ColourB", flashlightColourB),
        FLOAT_KEY("Game.GlowStick.ConstantAttenuation", glowStickConstantAttenuation),
        FLOAT_KEY("Game.GlowStick.LinearAttenuation", glowStickLinearAttenuation),
        FLOAT_KEY("Game.GlowStick.QuadraticAttenuation", glowStickQuadraticAttenuation),
        FLOAT_KEY("Game.GlowStick.ColourR", glowStickColourR),
        FLOAT_KEY("Game.GlowStick.ColourG", glowStickColourG),
        FLOAT_KEY("Game.GlowStick.ColourB", glowStickColourB),
        FLOAT_KEY("Game.GlowStick.LifeTime", glowStickLifeTime),
        INT_KEY("Game.Pickups.BaseHealthAmount", pickupsBaseHealthAmount),
        INT_KEY("Game.Pickups.BasePistolAmmoCount", pickupsBasePistolAmmoCount),
        INT_KEY("Game.Pickups.BaseARAmmoCount", pickupsBaseARAmmoCount),
        INT_KEY("Game.Animations.Lightling.WalkStart", animationsLightlingWalkStart),
        INT_KEY("Game.Animations.Lightling.WalkEnd", animationsLightlingWalkEnd),
        INT_KEY("Game.Animations.Lightling.AttackStart", animationsLightlingAttackStart),
        INT_KEY("Game.Animations.Lightling.AttackEnd", animationsLightlingAttackEnd),
        INT_KEY("Game.Animations.Pistol.IdleStart", animationsPistolIdleStart),
        INT_KEY("Game.Animations.Pistol.IdleEnd", animationsPistolIdleEnd),
        INT_KEY("Game.Animations.Pistol.FireStart", animationsPistolFireStart),
        INT_KEY("Game.Animations.Pistol.FireEnd", animationsPistolFireEnd),
        INT_KEY("Game.Animations.AR.IdleStart", animationsARIdleStart),
        INT_KEY("Game.Animations.AR.IdleEnd", animationsARIdleEnd),
        INT_KEY("Game.Animations.AR.FireStart", animationsARFireStart),
        INT_KEY("Game.Animations.AR.FireEnd", animationsARFireEnd),
        INT_KEY("Game.Animations.PowerSwitch.IdleStart", animationsPowerSwitchIdleStart),
        INT_KEY("Game.Animations.PowerSwitch.IdleEnd", animationsPowerSwitchIdleEnd),
        INT_KEY("Game.Animations.PowerSwitch.SwitchStart", animationsPowerSwitchSwitchStart),
        INT_KEY("Game.Animations.PowerSwitch.SwitchEnd", animationsPowerSwitchSwitchEnd),
        INT_KEY("Game.LevelGen.HealthPickupChance", levelGenHealthPickupChance),
        INT_KEY("Game.LevelGen.GlowStickPickupChance", levelGenGlowStickPickupChance),
        INT_KEY("Game.LevelGen.PistolAmmoPickupChance", levelGenPistolAmmoPickupChance),
        INT_KEY("Game.LevelGen.ARAmmoPickupChance", levelGenARAmmoPickupChance),
        INT_KEY("Game.LevelGen.PistolPickupChance", levelGenPistolPickupChance),
        INT_KEY("Game.LevelGen.ARPickupChance", levelGenARPickupChance),
        INT_KEY("Game.LevelGen.BaseMinEnemyCount", levelGenBaseMinEnemyCount),
        INT_KEY("Game.LevelGen.BaseMaxEnemyCount", levelGenBaseMaxEnemyCount),
        INT_KEY("Game.LevelGen.Seed", levelGenSeed),
    };

#undef FLOAT_KEY
#undef INT_KEY

    // One line of the dump: a label and its value, or an empty line between groups.
    struct PrintedValue
    {
        // Null for a group break; otherwise exactly one member pointer is set.
        const char* label;
        float GameConfig::*floatMember;
        int GameConfig::*intMember;
        // Print tests the float pointer first, then the int pointer, and otherwise reads through
        // this one.
        bool GameConfig::*boolMember;
    };

#define FLOAT_LINE(label, member) { label, &GameConfig::member, nullptr, nullptr }
#define INT_LINE(label, member) { label, nullptr, &GameConfig::member, nullptr }
#define BOOL_LINE(label, member) { label, nullptr, nullptr, &GameConfig::member }
// An entry with every field null prints as an empty line.
#define GROUP_BREAK { nullptr, nullptr, nullptr, nullptr }

    // Each label carries its own padding and "= ", so the values line up within a group.
    const PrintedValue printedValues[] = {
        FLOAT_LINE("Display.FOV    = ", displayFOV),
        FLOAT_LINE("Display.Aspect = ", displayAspect),
        FLOAT_LINE("Display.ZNear  = ", displayZNear),
        FLOAT_LINE("Display.ZFar   = ", displayZFar),
        GROUP_BREAK,
        BOOL_LINE("Debugging.ShowDebugging = ", debuggingShowDebugging),
        GROUP_BREAK,
        FLOAT_LINE("Player.BaseWalkSpeed           = ", playerBaseWalkSpeed),
        FLOAT_LINE("Player.RotateSpeedX            = ", playerRotateSpeedX),
        FLOAT_LINE("Player.RotateSpeedY            = ", playerRotateSpeedY),
        FLOAT_LINE("Player.GlowStickLaunchVelocity = ", playerGlowStickLaunchVelocity),
        INT_LINE("Player.BaseMaxHealth           = ", playerBaseMaxHealth),
        INT_LINE("Player.BaseMaxPistolRounds     = ", playerBaseMaxPistolRounds),
        INT_LINE("Player.BaseMaxARRounds         = ", playerBaseMaxARRounds),
        INT_LINE("Player.BaseMaxGlowSticks       = ", playerBaseMaxGlowSticks),
        GROUP_BREAK,
        FLOAT_LINE("Enemy1.BaseWalkSpeed = ", enemy1BaseWalkSpeed),
        INT_LINE("Enemy1.BaseHealth    = ", enemy1BaseHealth),
        FLOAT_LINE("Enemy1.AttackRange   = ", enemy1AttackRange),
        FLOAT_LINE("Enemy1.AttackRate    = ", enemy1AttackRate),
        FLOAT_LINE("Enemy1.AttackDelay   = ", enemy1AttackDelay),
        FLOAT_LINE("Enemy1.AttackDamage  = ", enemy1AttackDamage),
        GROUP_BREAK,
        FLOAT_LINE("Enemy2.BaseWalkSpeed = ", enemy2BaseWalkSpeed),
        INT_LINE("Enemy2.BaseHealth    = ", enemy2BaseHealth),
        FLOAT_LINE("Enemy2.AttackRange   = ", enemy2AttackRange),
        FLOAT_LINE("Enemy2.AttackRate    = ", enemy2AttackRate),
        FLOAT_LINE("Enemy2.AttackDelay   = ", enemy2AttackDelay),
        FLOAT_LINE("Enemy2.AttackDamage  = ", enemy2AttackDamage),
        GROUP_BREAK,
        FLOAT_LINE("Pistol.BaseFireRate     = ", pistolBaseFireRate),
        FLOAT_LINE("Pistol.BaseDamage       = ", pistolBaseDamage),
        FLOAT_LINE("Pistol.BaseVelocity     = ", pistolBaseVelocity),
        FLOAT_LINE("Pistol.BaseAccuracy     = ", pistolBaseAccuracy),
        FLOAT_LINE("Pistol.BaseRecoil       = ", pistolBaseRecoil),
        INT_LINE("Pistol.BaseMagazineSize = ", pistolBaseMagazineSize),
        FLOAT_LINE("Pistol.BaseReloadSpeed  = ", pistolBaseReloadSpeed),
        GROUP_BREAK,
        FLOAT_LINE("AR.BaseFireRate     = ", arBaseFireRate),
        FLOAT_LINE("AR.BaseDamage       = ", arBaseDamage),
        FLOAT_LINE("AR.BaseVelocity     = ", arBaseVelocity),
        FLOAT_LINE("AR.BaseAccuracy     = ", arBaseAccuracy),
        FLOAT_LINE("AR.BaseRecoil       = ", arBaseRecoil),
        INT_LINE("AR.BaseMagazineSize = ", arBaseMagazineSize),
        FLOAT_LINE("AR.BaseReloadSpeed  = ", arBaseReloadSpeed),
        GROUP_BREAK,
        FLOAT_LINE("Flashlight.InnerAngle           = ", flashlightInnerAngle),
        FLOAT_LINE("Flashlight.OuterAngle           = ", flashlightOuterAngle),
        FLOAT_LINE("Flashlight.ConstantAttenuation  = ", flashlightConstantAttenuation),
        FLOAT_LINE("Flashlight.LinearAttenuation    = ", flashlightLinearAttenuation),
        FLOAT_LINE("Flashlight.QuadraticAttenuation = ", flashlightQuadraticAttenuation),
        FLOAT_LINE("Flashlight.ColourR              = ", flashlightColourR),
        FLOAT_LINE("Flashlight.ColourG              = ", flashlightColourG),
        FLOAT_LINE("Flashlight.ColourB              = ", flashlightColourB),
        GROUP_BREAK,
        FLOAT_LINE("GlowStick.ConstantAttenuation  = ", glowStickConstantAttenuation),
        FLOAT_LINE("GlowStick.LinearAttenuation    = ", glowStickLinearAttenuation),
        FLOAT_LINE("GlowStick.QuadraticAttenuation = ", glowStickQuadraticAttenuation),
        FLOAT_LINE("GlowStick.ColourR              = ", glowStickColourR),
        FLOAT_LINE("GlowStick.ColourG              = ", glowStickColourG),
        FLOAT_LINE("GlowStick.ColourB              = ", glowStickColourB),
        FLOAT_LINE("GlowStick.LifeTime             = ", glowStickLifeTime),
        GROUP_BREAK,
        INT_LINE("Pickups.BaseHealthAmount    = ", pickupsBaseHealthAmount),
        INT_LINE("Pickups.BasePistolAmmoCount = ", pickupsBasePistolAmmoCount),
        INT_LINE("Pickups.BaseARAmmoCount     = ", pickupsBaseARAmmoCount),
    };

#undef FLOAT_LINE
#undef INT_LINE
#undef BOOL_LINE
#undef GROUP_BREAK

    // Lua numbers are doubles: a value beyond the float range becomes an
    // infinity of its sign instead of an undefined conversion.
    float ToFloat(lua_Number value)
    {
        // The range tests keep the cast defined: 1e39 becomes +infinity and -1e39 becomes
        // -infinity, while NaN fails both tests and is cast as NaN.
        if (value > FLT_MAX)
            return INFINITY;
        if (value < -FLT_MAX)
            return -INFINITY;
        return static_cast<float>(value);
    }

    // Lua's own integer conversion, except that numbers beyond int are held at
    // its ends rather than wrapped into a number of the other sign.
    int ToInt(lua_State* state, int index)
    {
        // The value is first read as a double to test its range, because converting an
        // out-of-range double to int is undefined; only values inside the range reach
        // lua_tointegerx.
        lua_Number number = lua_tonumberx(state, index, nullptr);
        // NaN fails every comparison, so it is caught first and gives 0.
        if (std::isnan(number))
            return 0;
        // Values at or beyond the ends are held there: 3e9 gives INT_MAX and -3e9 gives INT_MIN.
        if (number >= static_cast<lua_Number>(INT_MAX))
            return INT_MAX;
        if (number <= static_cast<lua_Number>(INT_MIN))
            return INT_MIN;
        return static_cast<int>(lua_tointegerx(state, index, nullptr));
    }
}

// Every member gets a value here before Load runs, so a key that the file cannot supply still has
// one.
GameConfig::GameConfig()
    : fileName(defaultFileName),
      displayFOV(90.0f), displayAspect(1.7777778f), displayZNear(0.1f), displayZFar(1000.0f),
      debuggingShowDebugging(true),
      playerBaseWalkSpeed(8.0f), playerRotateSpeedX(0.1f), playerRotateSpeedY(0.1f),
      playerGlowStickLaunchVelocity(40.0f),
      // These four have no value of their own: the file is expected to set them.
      playerBaseMaxHealth(0), playerBaseMaxPistolRounds(0), playerBaseMaxARRounds(0),
      playerBaseMaxGlowSticks(0),
      enemy1BaseWalkSpeed(4.0f), enemy1BaseHealth(100), enemy1AttackRange(1.5f), enemy1AttackRate(1.0f),
      enemy1AttackDelay(0.5f), enemy1AttackDamage(10.0f),
      enemy2BaseWalkSpeed(4.0f), enemy2BaseHealth(100), enemy2AttackRange(1.5f), enemy2AttackRate(1.0f),
      enemy2AttackDelay(0.5f), enemy2AttackDamage(10.0f),
      pistolBaseFireRate(0.1f), pistolBaseDamage(10.0f), pistolBaseVelocity(50.0f), pistolBaseAccuracy(10.0f),
      pistolBaseRecoil(1.0f), pistolBaseMagazineSize(10), pistolBaseReloadSpeed(1.0f),
      arBaseFireRate(0.1f), arBaseDamage(10.0f), arBaseVelocity(50.0f), arBaseAccuracy(10.0f),
      arBaseRecoil(1.0f), arBaseMagazineSize(10), arBaseReloadSpeed(1.0f),
      flashlightInnerAngle(8.0f), flashlightOuterAngle(14.0f), flashlightConstantAttenuation(1.0f),
      flashlightLinearAttenuation(0.0f), flashlightQuadraticAttenuation(0.06f),
      flashlightColourR(1.0f), flashlightColourG(1.0f), flashlightColourB(1.0f),
      glowStickConstantAttenuation(1.0f), glowStickLinearAttenuation(0.0f), glowStickQuadraticAttenuation(0.06f),
      glowStickColourR(1.0f), glowStickColourG(1.0f), glowStickColourB(1.0f), glowStickLifeTime(1.0f),
      pickupsBaseHealthAmount(25), pickupsBasePistolAmmoCount(8), pickupsBaseARAmmoCount(20),
      animationsLightlingWalkStart(0), animationsLightlingWalkEnd(0),
      animationsLightlingAttackStart(0), animationsLightlingAttackEnd(0),
      animationsPistolIdleStart(0), animationsPistolIdleEnd(0),
      animationsPistolFireStart(0), animationsPistolFireEnd(0),
      animationsARIdleStart(0), animationsARIdleEnd(0), animationsARFireStart(0), animationsARFireEnd(0),
      animationsPowerSwitchIdleStart(0), animationsPowerSwitchIdleEnd(0),
      animationsPowerSwitchSwitchStart(0), animationsPowerSwitchSwitchEnd(0),
      levelGenHealthPickupChance(10), levelGenGlowStickPickupChance(10), levelGenPistolAmmoPickupChance(10),
      levelGenARAmmoPickupChance(10), levelGenPistolPickupChance(1), levelGenARPickupChance(5),
      levelGenBaseMinEnemyCount(8), levelGenBaseMaxEnemyCount(12), levelGenSeed(0)
{
    // Load runs from the constructor, so a config is read as soon as it is built; a failed load
    // leaves the defaults above in place.
    Load();
}

GameConfig::~GameConfig() = default;

bool GameConfig::Load()
{
    lua_State* state = this->script.state;
    // The stack height is recorded so that the error path, the success path and every key read
    // below all restore it.
    int top = lua_gettop(state);

    // The chunk runs with no arguments; on a failed run the error value is on top of the stack for
    // lua_tostring.
    if (!this->script.LoadFile(this->fileName.c_str()) || lua_pcall(state, 0, LUA_MULTRET, 0) != LUA_OK)
    {
        // error() may raise any value; only texts have a message to show.
        const char* message = lua_tostring(state, -1);
        // The file name is part of the message, so a reload with F5 shows which file failed.
        BraxEngine::PostError("Error loading game config file '%s'. %s", this->fileName.c_str(),
                              message != nullptr ? message : "(error object is not a string)");
        lua_settop(state, top);
        return false;
    }
    // Whatever the chunk returned is dropped; values are read back by path through Get.
    lua_settop(state, top);

    for (const ConfigKey& entry : configKeys)
    {
        // A missing table on the key's path makes the indexing raise an error:
        // the member keeps its value. A nil or non-numeric leaf converts to 0.
        if (this->script.Get(entry.key))
        {
            // Floats go through ToFloat so a double beyond the float range becomes an infinity,
            // and ints go through ToInt, which clamps.
            if (entry.floatMember != nullptr)
                this->*entry.floatMember = ToFloat(lua_tonumberx(state, -1, nullptr));
            else
                this->*entry.intMember = ToInt(state, -1);
        }
        // Restoring the top after each key keeps the stack from growing by one value per key,
        // whether or not Get succeeded.
        lua_settop(state, top);
    }

    // Only a successful load is logged.
    Print();
    return true;
}

void GameConfig::Print()
{
    // All lines are collected in one string and passed to Log through "%s", so a "%" in the text
    // is not read as a format.
    std::string text = "--- GameConfig State ---\n";
    // 512 bytes is more than any value here needs: "%f" of the largest float is 39 digits plus
    // seven characters, and infinities print as words.
    char value[512];
    for (const PrintedValue& line : printedValues)
    {
        // A group break adds only the newline below, giving an empty line.
        if (line.label != nullptr)
        {
            text += line.label;
            if (line.floatMember != nullptr)
                std::snprintf(value, sizeof(value), "%f", static_cast<double>(this->*line.floatMember));
            else if (line.intMember != nullptr)
                std::snprintf(value, sizeof(value), "%d", this->*line.intMember);
            else
                std::snprintf(value, sizeof(value), "%s", this->*line.boolMember ? "true" : "false");
            text += value;
        }
        text += "\n";
    }
    text += "------------------------";
    BraxEngine::Log("%s", text.c_str());
}
