/*
 * Builds an actor on its scene node: an Actor component holding health, a dynamics body shaped as
 * an upright capsule, and an ellipsoid proximity volume. Health changes come back through
 * healthHandler, which calls the actor's virtual OnHealthChanged and then OnDeath once health is
 * below 1. FindPath fills path over the scene's navigation mesh, and each OnUpdate either advances
 * to the next waypoint or sets the body's horizontal velocity towards the current one, keeping its
 * vertical velocity.
 */
#include "Actor.h"

#include <BraxCore/Assert.h>
#include <BraxCore/Timer.h>
#include <BraxEngine/DefaultScene.h>
#include <BraxEngine/DynamicsComponent.h>
#include <BraxEngine/EllipsoidShape.h>
#include <BraxEngine/NavigationMesh.h>
#include <BraxEngine/ProximityComponent.h>

#include <glm/geometric.hpp>

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>


void Actor::ActorComponentEventHandler::OnHealthChanged()
{
    this->actor->OnHealthChanged();
    const ActorComponent* actor = this->actor->sceneNode.GetComponent<ActorComponent>();
    BRAXCORE_ASSERT(actor != nullptr);
    // Below 1 means zero or negative health; OnDeath runs on every change that leaves health
    // there.
    if (actor->health < 1)
        this->actor->OnDeath();
}

Actor::Actor(World* world) : world(world), healthHandler(this)
{
    ActorComponent* actor = this->sceneNode.AddComponent<ActorComponent>();
    actor->health = 100;
    actor->maxHealth = 100;
    actor->eventHandler = &this->healthHandler;

    BraxEngine::DynamicsComponent* dynamics = this->sceneNode.AddComponent<BraxEngine::DynamicsComponent>();
    BRAXCORE_ASSERT(dynamics != nullptr);
    // The capsule stands on the node: its foot end is the node's origin.
    dynamics->AddCollisionShape(new btCapsuleShape(0.5f, 2.0f), 0.0f, 1.0f, 0.0f);
    BraxEngine::RigidBody* body = dynamics->GetRigidBody();
    body->setFriction(0.5f);
    // A zero angular factor means contacts never rotate the body, so the capsule stays upright.
    body->setAngularFactor(btVector3(0.0f, 0.0f, 0.0f));
    // Mass properties are recomputed only when the mass actually changes.
    if (dynamics->mass != 10.0f)
    {
        dynamics->mass = 10.0f;
        dynamics->UpdateMassProperties();
    }
    // Kept awake so the velocities OnUpdate sets are not lost to a sleeping body.
    body->setActivationState(DISABLE_DEACTIVATION);
    body->activate(false);

    BraxEngine::ProximityComponent* proximity = this->sceneNode.AddComponent<BraxEngine::ProximityComponent>();
    BRAXCORE_ASSERT(proximity);
    proximity->SetCollisionShape(new BraxEngine::EllipsoidShape(glm::vec3(0.5f, 1.0f, 0.5f)));
}

int Actor::GetHealth() const
{
    const ActorComponent* actor = this->sceneNode.GetComponent<ActorComponent>();
    BRAXCORE_ASSERT(actor != nullptr);
    return actor->health;
}

int Actor::GetMaxHealth() const
{
    const ActorComponent* actor = this->sceneNode.GetComponent<ActorComponent>();
    BRAXCORE_ASSERT(actor != nullptr);
    return actor->maxHealth;
}

void Actor::GiveHealth(int amount)
{
    ActorComponent* actor = this->sceneNode.GetComponent<ActorComponent>();
    BRAXCORE_ASSERT(actor != nullptr);
    // Only positive amounts heal; zero or a negative amount leaves health as it is and sends no
    // event.
    if (amount < 1)
        return;
    const std::int32_t previous = actor->health;
    // Summed wide so that a huge amount cannot overflow past the maximum.
    const std::int64_t sum = static_cast<std::int64_t>(previous) + amount;
    // Example: health 90, maximum 100 and amount 2147483647 give a 64-bit sum of 2147483737,
    // clamped to 100. The event fires only when health actually changed, so an actor already at
    // full health gets none.
    actor->health = sum > actor->maxHealth ? actor->maxHealth : static_cast<std::int32_t>(sum);
    if (actor->health != previous && actor->eventHandler != nullptr)
        actor->eventHandler->OnHealthChanged();
}

glm::vec3 Actor::GetLinearVelocity() const
{
    const BraxEngine::DynamicsComponent* dynamics = this->sceneNode.GetComponent<BraxEngine::DynamicsComponent>();
    BRAXCORE_ASSERT(dynamics != nullptr);
    const btVector3& velocity = dynamics->GetRigidBody()->getLinearVelocity();
    return glm::vec3(velocity.x(), velocity.y(), velocity.z());
}

void Actor::SetLinearVelocity(const glm::vec3& velocity)
{
    BraxEngine::DynamicsComponent* dynamics = this->sceneNode.GetComponent<BraxEngine::DynamicsComponent>();
    BRAXCORE_ASSERT(dynamics != nullptr);
    dynamics->SetLinearVelocity(velocity.x, velocity.y, velocity.z);
}

const BraxEngine::NavigationMesh* Actor::GetNavigationMesh() const
{
    // The node is in the world's scene, so its mesh is the world's.
    if (const auto* scene = dynamic_cast<const BraxEngine::DefaultScene*>(this->sceneNode.GetScene()))
        return &scene->navigationMesh;
    return nullptr;
}

void Actor::FindPath(const glm::vec3& destination)
{
    // Stamped before the search, so a failed search also resets the time
    // GetTimeSinceLastPathSearch measures from.
    this->lastPathSearchTime = BraxCore::GetTimeInSeconds();
    this->path.Clear();
    const BraxEngine::NavigationMesh* mesh = GetNavigationMesh();
    if (mesh != nullptr)
        mesh->FindPath(this->sceneNode.GetWorldPosition(), destination, this->path);
    if (this->path.count < 2)
    {
        this->hasPath = false;
        return;
    }
    // The first point is where the actor stands.
    this->path.Remove(0);
    this->hasPath = true;
    // The waypoint copies the first remaining point, which stays in path until OnUpdate reaches a
    // waypoint and moves on.
    this->currentWaypoint = this->path[0u];
}

double Actor::GetTimeSinceLastPathSearch() const
{
    return BraxCore::GetTimeInSeconds() - this->lastPathSearchTime;
}

bool Actor::HasReachedWaypoint(const glm::vec3& waypoint) const
{
    if (this->sceneNode.GetComponent<BraxEngine::DynamicsComponent>() == nullptr)
        return false;
    const glm::vec3 offset = waypoint - this->sceneNode.GetWorldPosition();
    // Comparing the squared distance against 0.5 squared avoids a square root: an offset of (0.3,
    // 0, 0.4) gives 0.25 and counts as reached.
    return offset.x * offset.x + offset.y * offset.y + offset.z * offset.z <= 0.25f;
}

void Actor::OnUpdate(double deltaTime)
{
    (void)deltaTime;
    BraxEngine::DynamicsComponent* dynamics = this->sceneNode.GetComponent<BraxEngine::DynamicsComponent>();
    BRAXCORE_ASSERT(dynamics != nullptr);
    // Each update does one thing: it advances to the next waypoint, ends the path when none is
    // left, or steers.
    if (!this->hasPath)
        return;
    if (HasReachedWaypoint(this->currentWaypoint))
    {
        if (this->path.count > 0)
        {
            this->currentWaypoint = this->path[0u];
            this->path.Remove(0);
        }
        else
        {
            this->hasPath = false;
        }
        return;
    }
    // Steered from half a unit above the foot, so the vertical part of the
    // direction stays small; the fall stays the physics world's.
    const glm::vec3 from = this->sceneNode.GetWorldPosition() + glm::vec3(0.0f, 0.5f, 0.0f);
    const float speed = GetMovementSpeed();
    const glm::vec3 toWaypoint = this->currentWaypoint - from;
    // Only rounding can bring the waypoint onto the steering point (it counts
    // as reached there): nothing to steer towards.
    if (toWaypoint == glm::vec3(0.0f))
        return;
    const glm::vec3 direction = glm::normalize(toWaypoint);
    const float vertical = dynamics->GetRigidBody()->getLinearVelocity().y();
    // Example: with the node at the origin and the waypoint at (3, 0.5, 4), the steering point is
    // (0, 0.5, 0) and the direction is (0.6, 0, 0.8). With speed 8 the body gets (4.8, its own y
    // velocity, 6.4).
    dynamics->SetLinearVelocity(direction.x * speed, vertical, direction.z * speed);
}

float Actor::GetMovementSpeed()
{
    // The base speed for the steering velocity; it is virtual, so a subclass can return its own.
    return 8.0f;
}
