#pragma once

#include "Actor.h"
#include "LoadedModel.h"

#include <BraxEngine/SceneNode.h>

#include <glm/vec3.hpp>

#include <cstdint>

class World;

// An actor that hunts the player: a model node turned towards him, a sight
// test and the settings of its attack.
class Enemy : public Actor
{
public:
    // Child of the enemy's node at its origin; carries the "Model" component.
    BraxEngine::SceneNode modelNode;
    // Real time (not game time) when the current attack cycle began.
    double attackStartTime = 0.0;
    glm::vec3 lastSeenPosition{0.0f, 0.0f, 0.0f};

    explicit Enemy(World* world);

    void OnUpdate(double deltaTime) override;

    virtual float GetAttackRange() { return 1.0f; }
    virtual float GetAttackRate() { return 1.0f; }
    virtual float GetAttackDelay() { return 0.5f; }
    virtual float GetAttackDamage() { return 10.0f; }
    virtual void Think() {}

    // Seen: closer than 60 and the first player or wall on the line from this
    // enemy to him is the player; other enemies do not block the view.
    bool CanSeePlayer();
};

// The Lightling: stands until it sees the player, then chases him along the
// navigation mesh and strikes once per attack cycle at close range.
class Enemy_LL : public Enemy
{
public:
    enum AnimationKind : std::int32_t
    {
        Animation_None = 0,
        Animation_Walking = 2,
        Animation_Attacking = 3
    };

    bool hitDealt = false;
    std::int32_t currentAnimation = Animation_None;

    explicit Enemy_LL(World* world);
    ~Enemy_LL() override;

    void OnUpdate(double deltaTime) override;
    float GetMovementSpeed() override;
    void OnDeath() override;

    float GetAttackRange() override;
    float GetAttackRate() override;
    float GetAttackDelay() override;
    float GetAttackDamage() override;
    void Think() override;

    void StartAttack();
    // Strikes the first actor or wall along the facing within the attack range.
    void DoAttack();
    void PlayWalkAnimation();
    void PlayAttackAnimation();

private:
    LoadedModel model;
};
