#pragma once

#include <BraxEngine/Component.h>

#include <cstdint>

// Told when damage or healing changed an actor's health.
class ActorComponentEventHandler
{
public:
    virtual ~ActorComponentEventHandler() = default;
    virtual void OnHealthChanged() = 0;
};

// The health of something that can be hurt or healed. Rays and contacts that
// meet a node find the actor through this component.
class ActorComponent : public BraxEngine::Component
{
public:
    std::int32_t health = 100;
    std::int32_t maxHealth = 100;
    ActorComponentEventHandler* eventHandler = nullptr;

    explicit ActorComponent(BraxEngine::SceneNode& owner) : Component(owner) {}

    static const char* StaticName() { return "Actor"; }
    const char* GetName() const override { return StaticName(); }

    // Neither setter notifies: they set up, they do not hurt or heal.
    void SetMaxHealth(std::int32_t value);
    void SetHealth(std::int32_t value);
    // Damage below 1 does nothing; health never falls below 0, so damage at 0
    // notifies nobody and a death is announced once.
    void ApplyDamage(std::int32_t damage);
};
