/*
 * Wraps a Bullet discrete dynamics world that owns its dispatcher, broadphase, solver and
 * configuration, and keeps the world field of each engine RigidBody and GhostObject matching the
 * world that holds it. Bullet's lower-case add and remove overrides send engine objects through
 * the capitalised methods, so the field stays correct when calls arrive through a base pointer.
 * The world also sums simulated time per internal substep and converts glm vectors for ray tests.
 */
#include <BraxEngine/DynamicsWorld.h>

#include <BraxEngine/CollisionObject.h>

namespace BraxEngine
{
    DynamicsWorld::DynamicsWorld() : btDiscreteDynamicsWorld(&dispatcher, &broadphase, &solver, &configuration)
    {
        // Ghost objects keep their own pair lists only with this installed.
        this->broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&this->ghostPairCallback);
    }

    DynamicsWorld::~DynamicsWorld()
    {
        // Removal runs from the end so indices stay valid as the array shrinks, and each object
        // goes through the method for its kind so its world field is cleared.
        for (int index = getNumCollisionObjects() - 1; index >= 0; --index)
        {
            btCollisionObject* object = getCollisionObjectArray()[index];
            RigidBody* body = (object->getInternalType() & btCollisionObject::CO_RIGID_BODY) != 0
                                  ? dynamic_cast<RigidBody*>(object)
                                  : nullptr;
            GhostObject* ghost = dynamic_cast<GhostObject*>(object);
            if (body != nullptr)
                RemoveRigidBody(*body);
            else if (ghost != nullptr)
                RemoveGhostObject(*ghost);
            else
                btDiscreteDynamicsWorld::removeCollisionObject(object);
        }
        // Uninstalled once no ghost remains, so the pair cache keeps no pointer to this world's
        // callback member.
        this->broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(nullptr);
    }

    void DynamicsWorld::internalSingleStepSimulation(btScalar timeStep)
    {
        // Summed per internal substep, so simulatedTime grows by whole steps however many run in
        // one frame, e.g. three substeps of 1/60 add 0.05.
        this->simulatedTime += timeStep;
        btDiscreteDynamicsWorld::internalSingleStepSimulation(timeStep);
    }

    void DynamicsWorld::RayTest(const glm::vec3& from, const glm::vec3& to, btCollisionWorld::RayResultCallback& callback)
    {
        rayTest(btVector3(from.x, from.y, from.z), btVector3(to.x, to.y, to.z), callback);
    }

    void DynamicsWorld::AddRigidBody(RigidBody& body, int16_t group, int16_t mask)
    {
        // Leaving any earlier world first keeps the body in one world at a time.
        if (body.world != nullptr)
            body.world->RemoveRigidBody(body);
        body.world = this;
        btDiscreteDynamicsWorld::addRigidBody(&body, group, mask);
    }

    void DynamicsWorld::AddRigidBody(RigidBody& body)
    {
        if (body.world != nullptr)
            body.world->RemoveRigidBody(body);
        body.world = this;
        // Without a group and mask, Bullet picks the body's default filter itself.
        btDiscreteDynamicsWorld::addRigidBody(&body);
    }

    void DynamicsWorld::RemoveRigidBody(RigidBody& body)
    {
        body.world = nullptr;
        btDiscreteDynamicsWorld::removeRigidBody(&body);
    }

    void DynamicsWorld::AddGhostObject(GhostObject& ghost, int16_t group, int16_t mask)
    {
        if (ghost.world != nullptr)
            ghost.world->RemoveGhostObject(ghost);
        ghost.world = this;
        btDiscreteDynamicsWorld::addCollisionObject(&ghost, group, mask);
    }

    void DynamicsWorld::AddGhostObject(GhostObject& ghost)
    {
        // Mask -3 has every bit set except the one with value 2, so the ghost, itself in group 2,
        // pairs with every group except 2.
        AddGhostObject(ghost, 2, -3);
    }

    void DynamicsWorld::RemoveGhostObject(GhostObject& ghost)
    {
        ghost.world = nullptr;
        btDiscreteDynamicsWorld::removeCollisionObject(&ghost);
    }

    void DynamicsWorld::removeCollisionObject(btCollisionObject* object)
    {
        // Ghosts are redirected so their world field is cleared; any other object goes to Bullet's
        // own removal.
        if (GhostObject* ghost = dynamic_cast<GhostObject*>(object))
            RemoveGhostObject(*ghost);
        else
            btDiscreteDynamicsWorld::removeCollisionObject(object);
    }

    // A body that is not one of ours has no world field to keep; Bullet takes it as it is.
    void DynamicsWorld::addRigidBody(btRigidBody* body)
    {
        if (RigidBody* own = dynamic_cast<RigidBody*>(body))
            AddRigidBody(*own);
        else if (body != nullptr)
            btDiscreteDynamicsWorld::addRigidBody(body);
    }

    void DynamicsWorld::addRigidBody(btRigidBody* body, int group, int mask)
    {
        if (RigidBody* own = dynamic_cast<RigidBody*>(body))
            AddRigidBody(*own, static_cast<int16_t>(group), static_cast<int16_t>(mask));
        else if (body != nullptr)
            btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    }

    void DynamicsWorld::removeRigidBody(btRigidBody* body)
    {
        if (RigidBody* own = dynamic_cast<RigidBody*>(body))
            RemoveRigidBody(*own);
        else if (body != nullptr)
            btDiscreteDynamicsWorld::removeRigidBody(body);
    }
}
