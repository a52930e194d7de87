#pragma once

#include "HoldableItem.h"

#include <glm/vec3.hpp>

#include <cstdint>

class GameConfig;

namespace BraxEngine
{
    class Model;
}

// A gun: its magazine and its firing and reloading times in game time. The
// tuning values come from the configuration at every call, so a reload of the
// configuration changes the weapon at once. The player moves rounds between
// its reserves and the magazine and sets the reload start time.
class Weapon : public HoldableItem
{
public:
    GameConfig* configuration;
    double lastFireTime = 0.0;
    // 0 when no reload was started or it was cancelled.
    double reloadStartTime = 0.0;
    std::int32_t magazine = 0;

    // Draws the spread of every weapon.
    static std::int32_t randomSeed;

    Weapon(Player* holder, std::int32_t itemKind, GameConfig* config) : HoldableItem(holder, itemKind), configuration(config) {}

    virtual float GetFireRate() { return 0.1f; }
    virtual float GetDamage() { return 0.0f; }
    virtual float GetVelocity() { return 50.0f; }
    virtual float GetAccuracy() { return 10.0f; }
    virtual float GetRecoil() { return 1.0f; }
    virtual int GetMagazineSize() { return 10; }
    virtual float GetReloadTime() { return 1.0f; }
    virtual void OnEquip(BraxEngine::Model* model) { (void)model; }
    virtual void PlayFireAnimation(BraxEngine::Model* model) { (void)model; }
    virtual void PlayFireSound() {}
    virtual void PlayReloadSound() {}
    // Spawns the owner's projectile along the direction turned by the spread;
    // the caller has asked CanFire.
    virtual void Fire(const glm::vec3& origin, const glm::vec3& direction);
    // held: the trigger is kept down, so the fire rate applies; a click ignores it.
    virtual bool CanFire(bool held);

    // The direction turned by the two spread angles (degrees): first -alpha about
    // the world x axis, then -beta about the world y axis.
    static glm::vec3 Spread(const glm::vec3& direction, float alpha, float beta);

    // One of the three fire sounds: the integer part of a draw in [0, 3).
    static int DrawFireSoundIndex(std::int32_t& seed);

protected:
    // The game time of the owner's game.
    double GetGameTime() const;
    // Plays the key range looping (idle) or once and then the idle range (fire).
    static void PlayIdle(BraxEngine::Model* model, int idleStart, int idleEnd);
    static void PlayFireThenIdle(BraxEngine::Model* model, int fireStart, int fireEnd, int idleStart, int idleEnd);
};
