#pragma once

#include "Weapon.h"

// The pistol of the player's hands (he may hold two), tuned by the Game.Pistol keys.
class Weapon_Pistol : public Weapon
{
public:
    // Chooses the fire sound.
    static std::int32_t randomSeed;
    static const char* const fireSounds[3];
    static const char* const reloadSound;

    Weapon_Pistol(Player* holder, GameConfig* config) : Weapon(holder, Kind_Pistol, config) {}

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
