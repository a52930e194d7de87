#pragma once

#include "Weapon.h"

// The assault rifle of the player's right hand, tuned by the Game.AR keys.
class Weapon_AR : public Weapon
{
public:
    // Chooses the fire sound.
    static std::int32_t randomSeed;
    static const char* const fireSounds[3];
    static const char* const reloadSound;

    Weapon_AR(Player* holder, GameConfig* config) : Weapon(holder, Kind_AR, config) {}

    float GetFireRate() override;
    float GetDamage() override;
    float GetVelocity() override;
    float GetAccuracy() override;
    float GetRecoil() override;
    // A negative configured size counts as an empty magazine.
    int GetMagazineSize() override;
    float GetReloadTime() override;
    void OnEquip(BraxEngine::Model* model) override;
    void PlayFireAnimation(BraxEngine::Model* model) override;
    void PlayFireSound() override;
    void PlayReloadSound() override;
};
