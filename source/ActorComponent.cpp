/*
 * Keeps health between 0 and maxHealth; the setters clamp quietly, while ApplyDamage subtracts,
 * stops at 0 and tells the handler only when health really changed.
 */
#include "ActorComponent.h"

void ActorComponent::SetMaxHealth(std::int32_t value)
{
    this->maxHealth = value;
    if (this->health > value)
        this->health = value;
}

void ActorComponent::SetHealth(std::int32_t value)
{
    if (value > this->maxHealth)
        value = this->maxHealth;
    if (value < 0)
        value = 0;
    this->health = value;
}

void ActorComponent::ApplyDamage(std::int32_t damage)
{
    if (damage < 1)
        return;
    const std::int32_t previous = this->health;
    // Subtracting only while previous exceeds damage keeps health at 0 or above: 30 health taking
    // 50 damage ends at 0.
    this->health = previous > damage ? previous - damage : 0;
    if (this->health != previous && this->eventHandler != nullptr)
        this->eventHandler->OnHealthChanged();
}
