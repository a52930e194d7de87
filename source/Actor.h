#pragma once

#include "ActorComponent.h"

#include <BraxCore/Vector.h>
#include <BraxEngine/GameObject.h>

#include <glm/vec3.hpp>

class World;

namespace BraxEngine
{
    class NavigationMesh;
}

// Something alive in the level: health in an "Actor" component, a capsule body
// that never turns, a proximity volume, and a path over the scene's navigation
// mesh that the body is steered along at the subclass's speed.
class Actor : public BraxEngine::GameObject
{
public:
    // Turns health changes of the actor's component into the actor's own calls.
    class ActorComponentEventHandler : public ::ActorComponentEventHandler
    {
    public:
        explicit ActorComponentEventHandler(Actor* owner) : actor(owner) {}
        void OnHealthChanged() override;
        Actor* actor;
    };

    World* world;
    ActorComponentEventHandler healthHandler;
    bool hasPath = false;
    BraxCore::Vector<glm::vec3> path{1};
    glm::vec3 currentWaypoint{0.0f, 0.0f, 0.0f};
    double lastPathSearchTime = 0.0;

    explicit Actor(World* world);

    int GetHealth() const;
    int GetMaxHealth() const;
    void GiveHealth(int amount);
    glm::vec3 GetLinearVelocity() const;
    void SetLinearVelocity(const glm::vec3& velocity);

    // Plans a path from the node to the destination over the navigation mesh of
    // the node's scene; without one, or with fewer than two points, the actor
    // has no path.
    void FindPath(const glm::vec3& destination);
    double GetTimeSinceLastPathSearch() const;
    // True once the node's origin lies within 0.5 of the waypoint.
    bool HasReachedWaypoint(const glm::vec3& waypoint) const;

    void OnUpdate(double deltaTime) override;

    virtual float GetMovementSpeed();
    virtual void OnHealthChanged() {}
    virtual void OnDeath() {}

protected:
    // The mesh paths are planned over; null when the node is in no scene that has one.
    virtual const BraxEngine::NavigationMesh* GetNavigationMesh() const;
};
