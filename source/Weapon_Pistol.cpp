/*
 * Gives the pistol its configured tuning, animation ranges and sounds, overriding the weapon
 * defaults one for one. Nothing is stored per pistol beyond the base class: each getter reads the
 * configuration anew, so two pistols in the player's hands always agree. The sound hooks share one
 * seed and one table across all pistols.
 */
#include "Weapon_Pistol.h"

#include "GameConfig.h"
#include "Random.h"

#include <BraxEngine/AudioComposer.h>

// Time-seeded at static initialisation; every pistol advances this same seed when it fires.
std::int32_t Weapon_Pistol::randomSeed = RandomTimeSeed();
const char* const Weapon_Pistol::fireSounds[3] = {"sounds/pistol01.wav", "sounds/pistol02.wav", "sounds/pistol03.wav"};
const char* const Weapon_Pistol::reloadSound = "sounds/pistol-reload.wav";

float Weapon_Pistol::GetFireRate() { return this->configuration->pistolBaseFireRate; }
float Weapon_Pistol::GetDamage() { return this->configuration->pistolBaseDamage; }
float Weapon_Pistol::GetVelocity() { return this->configuration->pistolBaseVelocity; }
float Weapon_Pistol::GetAccuracy() { return this->configuration->pistolBaseAccuracy; }
float Weapon_Pistol::GetRecoil() { return this->configuration->pistolBaseRecoil; }

int Weapon_Pistol::GetMagazineSize()
{
    int size = this->configuration->pistolBaseMagazineSize;
    // A negative configured size such as -1 becomes 0, so callers comparing the magazine against
    // it never see a negative limit.
    return size < 0 ? 0 : size;
}

float Weapon_Pistol::GetReloadTime() { return this->configuration->pistolBaseReloadSpeed; }

void Weapon_Pistol::OnEquip(BraxEngine::Model* model)
{
    PlayIdle(model, this->configuration->animationsPistolIdleStart, this->configuration->animationsPistolIdleEnd);
}

void Weapon_Pistol::PlayFireAnimation(BraxEngine::Model* model)
{
    const GameConfig& config = *this->configuration;
    PlayFireThenIdle(model, config.animationsPistolFireStart, config.animationsPistolFireEnd, config.animationsPistolIdleStart,
                     config.animationsPistolIdleEnd);
}

void Weapon_Pistol::PlayFireSound()
{
    // The index is the integer part of a draw in [0, 3), so it stays within the three-entry table.
    BraxEngine::AudioComposer::Play(fireSounds[DrawFireSoundIndex(randomSeed)]);
}

void Weapon_Pistol::PlayReloadSound()
{
    BraxEngine::AudioComposer::Play(reloadSound);
}
