/*
 * Shared firing logic of the weapons: CanFire gates a shot on fire rate, magazine and reload, Fire
 * scatters the aim within the accuracy, spawns a projectile and spends a round, and the animation
 * helpers play a weapon's takes.
 */
#include "Weapon.h"

#include "FPSGame.h"
#include "Player.h"
#include "Random.h"
#include "World.h"

#include <BraxEngine/AnimationSequence.h>
#include <BraxEngine/Model.h>

#include <glm/gtc/quaternion.hpp>

// One state for all weapons, seeded from the clock once, so every weapon's draws come from the
// same sequence.
std::int32_t Weapon::randomSeed = RandomTimeSeed();

namespace
{
    // The single-precision transition time widened to double, as the takes expect.
    const double transitionTime = static_cast<double>(0.041f);

    std::uint32_t Key(int value)
    {
        // A negative key from a broken configuration is the first key, not a huge one.
        return value < 0 ? 0u : static_cast<std::uint32_t>(value);
    }
}

double Weapon::GetGameTime() const
{
    return this->owner->world->game->GetTotalTime();
}

bool Weapon::CanFire(bool held)
{
    const double now = GetGameTime();
    // Only a held button waits out the fire rate; a click fires as soon as the other checks allow.
    if (held && now - this->lastFireTime < GetFireRate())
        return false;
    if (this->magazine < 1)
        return false;
    // A start of zero means no reload; a 1.5 s reload started at 10 blocks fire until the time
    // passes 11.5.
    if (this->reloadStartTime > 0.0 && GetReloadTime() >= now - this->reloadStartTime)
        return false;
    return true;
}

glm::vec3 Weapon::Spread(const glm::vec3& direction, float alpha, float beta)
{
    // Turns the aim by -alpha degrees about the world x axis and then by -beta about the world y
    // axis, as the inverses of those rotations.
    glm::quat aboutX = glm::angleAxis(glm::radians(alpha), glm::vec3(1.0f, 0.0f, 0.0f));
    glm::vec3 turned = glm::inverse(aboutX) * direction;
    glm::quat aboutY = glm::angleAxis(glm::radians(beta), glm::vec3(0.0f, 1.0f, 0.0f));
    return glm::inverse(aboutY) * turned;
}

void Weapon::Fire(const glm::vec3& origin, const glm::vec3& direction)
{
    const float accuracy = GetAccuracy();
    const float velocity = GetVelocity();
    const float alpha = RandomRange(randomSeed, -accuracy, accuracy);
    const float beta = RandomRange(randomSeed, -accuracy, accuracy);
    glm::vec3 shot = Spread(direction, alpha, beta);

    this->owner->world->SpawnProjectile(origin, shot * velocity, *this->owner);

    this->lastFireTime = GetGameTime();
    this->magazine -= 1;
    PlayFireSound();
}

int Weapon::DrawFireSoundIndex(std::int32_t& seed)
{
    // Clamped because three times the largest draw below 1 rounds to 3.0 in single precision,
    // which would give a fourth index.
    int index = static_cast<int>(RandomRange(seed, 0.0f, 3.0f));
    return index > 2 ? 2 : index;
}

void Weapon::PlayIdle(BraxEngine::Model* model, int idleStart, int idleEnd)
{
    if (model == nullptr)
        return;
    BraxEngine::AnimationSequence sequence;
    sequence.AddFrame(Key(idleStart), Key(idleEnd), transitionTime, true);
    model->animation.Play(sequence);
}

void Weapon::PlayFireThenIdle(BraxEngine::Model* model, int fireStart, int fireEnd, int idleStart, int idleEnd)
{
    if (model == nullptr)
        return;
    BraxEngine::AnimationSequence sequence;
    sequence.AddFrame(Key(fireStart), Key(fireEnd), transitionTime, false);
    sequence.AddFrame(Key(idleStart), Key(idleEnd), transitionTime, true);
    model->animation.Play(sequence);
}
