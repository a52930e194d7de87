/*
 * Ties each engine collision object, rigid body and ghost object to the world that holds it, so
 * destroying one first removes it from that world. A rigid body's local inertia is computed from
 * its mass and shape when it is built.
 */
#include <BraxEngine/CollisionObject.h>

#include <BraxEngine/CollisionWorld.h>
#include <BraxEngine/DynamicsWorld.h>

#include <BulletCollision/CollisionShapes/btCollisionShape.h>

namespace BraxEngine
{
    namespace
    {
        btVector3 LocalInertia(float mass, btCollisionShape* shape)
        {
            btVector3 inertia(0, 0, 0);
            // Zero mass keeps inertia at zero, which Bullet takes as a static body; a null shape
            // leaves nothing to compute from.
            if (mass > 0.0f && shape != nullptr)
                shape->calculateLocalInertia(mass, inertia);
            return inertia;
        }
    }

    CollisionObject::~CollisionObject()
    {
        if (this->world != nullptr)
            this->world->RemoveCollisionObject(*this);
    }

    RigidBody::RigidBody(float mass, btCollisionShape* shape, btMotionState* motionState)
        : btRigidBody(mass, motionState, shape, LocalInertia(mass, shape))
    {
    }

    RigidBody::~RigidBody()
    {
        if (this->world != nullptr)
            this->world->RemoveRigidBody(*this);
    }

    GhostObject::~GhostObject()
    {
        if (this->world != nullptr)
            this->world->RemoveGhostObject(*this);
    }
}
