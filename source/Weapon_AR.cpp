/*
 * Supplies the assault rifle's tuning, animations and sounds. Every getter reads its value from
 * the shared configuration at each call, so no value is cached here. The animation hooks pass the
 * configured key ranges to the base class's idle and fire players, and the sound hooks hand a file
 * path to the engine's audio composer.
 */
#include "Weapon_AR.h"

#include "GameConfig.h"
#include "Random.h"

#include <BraxEngine/AudioComposer.h>

// Seeded once from the time and shared by every rifle, so the order of fire sounds differs from
// run to run.
std::int32_t Weapon_AR::randomSeed = RandomTimeSeed();
const char* const Weapon_AR::fireSounds[3] = {"sounds/arfire.wav", "sounds/arfire02.wav", "sounds/arfire03.wav"};
const char* const Weapon_AR::reloadSound = "sounds/ar-reload.wav";

float Weapon_AR::GetFireRate() { return this->configuration->arBaseFireRate; }
float Weapon_AR::GetDamage() { return this->configuration->arBaseDamage; }
float Weapon_AR::GetVelocity() { return this->configuration->arBaseVelocity; }
float Weapon_AR::GetAccuracy() { return this->configuration->arBaseAccuracy; }
float Weapon_AR::GetRecoil() { return this->configuration->arBaseRecoil; }

int Weapon_AR::GetMagazineSize()
{
    int size = this->configuration->arBaseMagazineSize;
    // Clamped at zero, so -5 gives 0 and 30 gives 30; a capacity is never negative.
    return size < 0 ? 0 : size;
}

float Weapon_AR::GetReloadTime() { return this->configuration->arBaseReloadSpeed; }

void Weapon_AR::OnEquip(BraxEngine::Model* model)
{
    PlayIdle(model, this->configuration->animationsARIdleStart, this->configuration->animationsARIdleEnd);
}

void Weapon_AR::PlayFireAnimation(BraxEngine::Model* model)
{
    const GameConfig& config = *this->configuration;
    PlayFireThenIdle(model, config.animationsARFireStart, config.animationsARFireEnd, config.animationsARIdleStart,
                     config.animationsARIdleEnd);
}

void Weapon_AR::PlayFireSound()
{
    // The draw advances the shared seed and yields 0, 1 or 2, each a valid index into the three
    // paths.
    BraxEngine::AudioComposer::Play(fireSounds[DrawFireSoundIndex(randomSeed)]);
}

void Weapon_AR::PlayReloadSound()
{
    BraxEngine::AudioComposer::Play(reloadSound);
}
