#pragma once

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace BraxEngine
{
    class CollisionWorld;
    class DynamicsWorld;

    // The three kinds of physics object remember the engine world they are in
    // (null when in none) and leave it when destroyed, so that a world and its
    // objects may go in either order.

    class CollisionObject : public btCollisionObject
    {
    public:
        CollisionWorld* world = nullptr;

        CollisionObject() = default;
        ~CollisionObject() override;
        CollisionObject(const CollisionObject&) = delete;
        CollisionObject& operator=(const CollisionObject&) = delete;
    };

    class RigidBody : public btRigidBody
    {
    public:
        DynamicsWorld* world = nullptr;

        // A mass of 0 makes the body static; otherwise the shape gives the inertia.
        RigidBody(float mass, btCollisionShape* shape, btMotionState* motionState);
        ~RigidBody() override;
        RigidBody(const RigidBody&) = delete;
        RigidBody& operator=(const RigidBody&) = delete;
    };

    class GhostObject : public btPairCachingGhostObject
    {
    public:
        DynamicsWorld* world = nullptr;

        GhostObject() = default;
        ~GhostObject() override;
        GhostObject(const GhostObject&) = delete;
        GhostObject& operator=(const GhostObject&) = delete;
    };
}
