/*
 * Sets up the base enemy's collision filters and sight test, and the Lightling built on them. Each
 * update a living Lightling runs Think, then the base actor update. Think either continues an
 * attack cycle measured in real seconds since attackStartTime, starts a new cycle when the seen
 * player is within range, or, at most once per quarter second, searches a path towards his last
 * seen position. DoAttack casts a ray along the model's facing and damages the first actor it
 * meets. currentAnimation records the playing kind so a sequence is not restarted while it runs.
 */
#include "Enemy.h"

#include "ActorComponent.h"
#include "CollisionGroups.h"
#include "FPSGame.h"
#include "FacingNode.h"
#include "IntegerPart.h"
#include "World.h"

#include <BraxCore/Assert.h>
#include <BraxCore/Timer.h>
#include <BraxEngine/AnimationSequence.h>
#include <BraxEngine/DynamicsComponent.h>
#include <BraxEngine/EllipsoidShape.h>
#include <BraxEngine/Model.h>
#include <BraxEngine/ModelComponent.h>
#include <BraxEngine/ProximityComponent.h>
#include <BraxEngine/RayTestCallback.h>

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include <glm/geometric.hpp>

namespace
{
    const float sightRange = 60.0f;
    const double replanInterval = 0.25;
    // The float literal widened to double, so the value is the float's nearest value rather than
    // exactly 0.041.
    const double transitionTime = static_cast<double>(0.041f);

    // The body meets the player, other enemies, level and enemy rays; the proximity shape leaves
    // other enemies out.
    const int16_t bodyMask = CollisionGroup_Player | CollisionGroup_Enemy | CollisionGroup_Level | CollisionGroup_EnemyRay;
    const int16_t proximityMask = CollisionGroup_Player | CollisionGroup_Level | CollisionGroup_EnemyRay;
    // Sight stops only at the player and the level, so other enemies never hide him; the attack
    // ray also stops at enemies.
    const int16_t sightMask = CollisionGroup_Player | CollisionGroup_Level;
    const int16_t attackMask = CollisionGroup_Player | CollisionGroup_Enemy | CollisionGroup_Level;

    // Negative frame settings become frame 0 instead of wrapping to a huge unsigned value, e.g. -3
    // gives 0.
    std::uint32_t Key(int value)
    {
        return value < 0 ? 0u : static_cast<std::uint32_t>(value);
    }

    // Every Lightling setting except health is read through here on each call, so a reloaded
    // config applies to living enemies at once.
    const GameConfig& Config(const World* world)
    {
        return world->game->config;
    }
}

Enemy::Enemy(World* world) : Actor(world)
{
    // The node must already carry dynamics and proximity components; both are asserted before
    // their filters put it in the enemy group.
    BraxEngine::DynamicsComponent* dynamics = this->sceneNode.GetComponent<BraxEngine::DynamicsComponent>();
    BRAXCORE_ASSERT(dynamics != nullptr);
    dynamics->SetCollisionFilter(CollisionGroup_Enemy, bodyMask);
    BraxEngine::ProximityComponent* proximity = this->sceneNode.GetComponent<BraxEngine::ProximityComponent>();
    BRAXCORE_ASSERT(proximity != nullptr);
    proximity->SetCollisionFilter(CollisionGroup_Enemy, proximityMask);
    // As a child of the enemy's node, the model node follows it while FaceTowards turns only the
    // model.
    this->sceneNode.AttachChild(this->modelNode);
}

void Enemy::OnUpdate(double deltaTime)
{
    Actor::OnUpdate(deltaTime);
}

bool Enemy::CanSeePlayer()
{
    BraxEngine::SceneNode& playerNode = this->world->player.GetSceneNode();
    const glm::vec3 player = playerNode.GetWorldPosition();
    const glm::vec3 enemy = this->sceneNode.GetWorldPosition();
    // Written as a negated less-than so a NaN distance also counts as out of sight.
    if (!(glm::length(enemy - player) < sightRange))
        return false;

    // Cast as an enemy ray against player and level only, so the closest hit is the player's node
    // or a wall.
    BraxEngine::ClosestRayTestCallback callback(CollisionGroup_EnemyRay, sightMask);
    this->world->scene.RayTest(enemy, player, callback);
    if (callback.hitNode != &playerNode)
        return false;
    // Stored only on a successful sighting; Think measures attack range to it and chases towards
    // it.
    this->lastSeenPosition = player;
    return true;
}

Enemy_LL::Enemy_LL(World* world) : Enemy(world)
{
    const GameConfig& config = Config(this->world);
    ActorComponent* actor = this->sceneNode.GetComponent<ActorComponent>();
    BRAXCORE_ASSERT(actor != nullptr);
    // A missing or broken health value would leave an enemy that cannot die.
    const int health = config.enemy1BaseHealth < 1 ? 1 : config.enemy1BaseHealth;
    actor->SetMaxHealth(health);
    // Maximum first, because SetHealth clamps to the current maximum: with the default 100,
    // setting health 150 first would leave 100.
    actor->SetHealth(health);

    this->model.Load(this->modelNode, "models/lightling.dae", {"materials/lightling.material"});

    BraxEngine::DynamicsComponent* dynamics = this->sceneNode.GetComponent<BraxEngine::DynamicsComponent>();
    BRAXCORE_ASSERT(dynamics != nullptr);
    // Existing body shapes are dropped, so the capsule is the only shape the body has.
    dynamics->RemoveAllCollisionShapes();
    dynamics->AddCollisionShape(new btCapsuleShape(0.5f, 0.5f), 0.0f, 0.5f, 0.0f);

    BraxEngine::ProximityComponent* proximity = this->sceneNode.GetComponent<BraxEngine::ProximityComponent>();
    BRAXCORE_ASSERT(proximity);
    proximity->SetCollisionShape(new BraxEngine::EllipsoidShape(glm::vec3(0.5f, 0.25f, 0.5f)));
}

Enemy_LL::~Enemy_LL()
{
    // Out of the scene before the model it shows goes.
    this->sceneNode.SetScene(nullptr);
    // The "Model" component is removed before Release, so the node no longer holds the model when
    // it is released.
    this->modelNode.RemoveComponentByName("Model");
    this->model.Release();
}

void Enemy_LL::OnUpdate(double deltaTime)
{
    // Killed earlier in this update and waiting for the collector: a dead
    // enemy neither strikes nor walks.
    if (GetHealth() < 1)
        return;
    // Think chooses attack, path and facing before the base actor update runs for this frame.
    Think();
    Actor::OnUpdate(deltaTime);
}

float Enemy_LL::GetMovementSpeed() { return Config(this->world).enemy1BaseWalkSpeed; }
float Enemy_LL::GetAttackRange() { return Config(this->world).enemy1AttackRange; }
float Enemy_LL::GetAttackRate() { return Config(this->world).enemy1AttackRate; }
float Enemy_LL::GetAttackDelay() { return Config(this->world).enemy1AttackDelay; }
float Enemy_LL::GetAttackDamage() { return Config(this->world).enemy1AttackDamage; }

void Enemy_LL::OnDeath()
{
    // The enemy takes itself out of the world on death; until it is destroyed, OnUpdate's health
    // check keeps it idle.
    this->world->RemoveObject(*this);
}

void Enemy_LL::Think()
{
    // t is real seconds since the current cycle began; while t is at most the attack rate the
    // cycle runs and the hit lands once, when t first reaches the delay. E.g. rate 1, delay 0.5,
    // start 10.0: an update at 10.6 strikes, one at 10.8 does nothing, and only after 11.0 does
    // Think look for the player again. With attackStartTime still 0, t is large and no cycle runs.
    const double t = BraxCore::GetTimeInSeconds() - this->attackStartTime;
    if (t <= GetAttackRate())
    {
        if (!this->hitDealt && t >= GetAttackDelay())
        {
            this->hitDealt = true;
            DoAttack();
        }
        return;
    }

    // Taken before the sight test; a search is allowed only when more than 0.25 s passed since the
    // last one.
    const bool mayReplan = GetTimeSinceLastPathSearch() > replanInterval;
    if (CanSeePlayer())
    {
        const float distance = glm::length(this->sceneNode.GetWorldPosition() - this->lastSeenPosition);
        // Measured to the point CanSeePlayer has just stored, i.e. the player's current position.
        if (distance <= GetAttackRange())
        {
            // Clearing hasPath also stops the model turning towards the player below while the
            // strike plays.
            this->hasPath = false;
            StartAttack();
        }
        else if (mayReplan)
        {
            // The target is the seen position raised by 0.25.
            FindPath(this->lastSeenPosition + glm::vec3(0.0f, 0.25f, 0.0f));
            PlayWalkAnimation();
        }
    }
    // Faces the player's current position whenever a path exists, even when he was not seen this
    // update.
    if (this->hasPath)
        FaceTowards(this->modelNode, this->world->player.GetSceneNode().GetWorldPosition(), glm::vec3(0.0f, 1.0f, 0.0f));
    // Reached only outside an attack cycle, so the next cycle may deal its hit again.
    this->hitDealt = false;
}

void Enemy_LL::StartAttack()
{
    // Restarting the clock makes the following Thinks take the attack-cycle branch.
    this->attackStartTime = BraxCore::GetTimeInSeconds();
    PlayAttackAnimation();
}

void Enemy_LL::DoAttack()
{
    // The ray starts half a unit above the node's origin and runs along the model's facing for the
    // attack range; the enemy's own node is excluded.
    const glm::vec3 from = this->sceneNode.GetWorldPosition() + glm::vec3(0.0f, 0.5f, 0.0f);
    const glm::vec3 to = from + this->modelNode.GetForwardVector() * GetAttackRange();
    BraxEngine::ClosestRayExceptMeTestCallback callback(&this->sceneNode, CollisionGroup_EnemyRay, attackMask);
    this->world->scene.RayTest(from, to, callback);
    if (callback.hitNode == nullptr)
        return;
    // A wall or a node without an ActorComponent takes the strike and nothing is hurt; ApplyDamage
    // ignores amounts below 1.
    ActorComponent* actor = callback.hitNode->GetComponent<ActorComponent>();
    if (actor != nullptr)
        actor->ApplyDamage(IntegerPart(GetAttackDamage()));
}

void Enemy_LL::PlayWalkAnimation()
{
    // Keeps repeated replans from restarting the walk sequence; the kind is recorded even when no
    // model is shown.
    if (this->currentAnimation == Animation_Walking)
        return;
    const GameConfig& config = Config(this->world);
    BraxEngine::ModelComponent* shown = this->modelNode.GetComponent<BraxEngine::ModelComponent>();
    if (shown != nullptr && shown->GetModel() != nullptr)
    {
        BraxEngine::AnimationSequence sequence;
        // The start and end frames come from the config through Key, with transitionTime as the
        // sequence's time value.
        sequence.AddFrame(Key(config.animationsLightlingWalkStart), Key(config.animationsLightlingWalkEnd),
                          transitionTime, true);
        shown->GetModel()->animation.Play(sequence);
    }
    this->currentAnimation = Animation_Walking;
}

void Enemy_LL::PlayAttackAnimation()
{
    if (this->currentAnimation == Animation_Attacking)
        return;
    const GameConfig& config = Config(this->world);
    BraxEngine::ModelComponent* shown = this->modelNode.GetComponent<BraxEngine::ModelComponent>();
    if (shown != nullptr && shown->GetModel() != nullptr)
    {
        BraxEngine::AnimationSequence sequence;
        sequence.AddFrame(Key(config.animationsLightlingAttackStart), Key(config.animationsLightlingAttackEnd),
                          transitionTime, true);
        shown->GetModel()->animation.Play(sequence);
    }
    this->currentAnimation = Animation_Attacking;
}
