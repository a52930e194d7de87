#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

#include <glm/vec3.hpp>

#include <cstdint>

namespace BraxEngine
{
    class GhostObject;
    class RigidBody;

    struct DynamicsWorldParts
    {
        btDefaultCollisionConfiguration configuration;
        btCollisionDispatcher dispatcher;
        btDbvtBroadphase broadphase;
        btSequentialImpulseConstraintSolver solver;

        DynamicsWorldParts() : dispatcher(&configuration) {}
    };

    // Rigid-body simulation with ghost objects. Every body and ghost in it knows
    // it is here, whether it came through these operations or Bullet's own.
    class DynamicsWorld : private DynamicsWorldParts, public btDiscreteDynamicsWorld
    {
    public:
        DynamicsWorld();
        ~DynamicsWorld() override;
        DynamicsWorld(const DynamicsWorld&) = delete;
        DynamicsWorld& operator=(const DynamicsWorld&) = delete;

        virtual void RayTest(const glm::vec3& from, const glm::vec3& to, btCollisionWorld::RayResultCallback& callback);
        virtual void AddRigidBody(RigidBody& body, int16_t group, int16_t mask);
        // Bullet's default filter: dynamic bodies group 1 mask -1, others group 2 mask -3.
        virtual void AddRigidBody(RigidBody& body);
        virtual void RemoveRigidBody(RigidBody& body);
        virtual void AddGhostObject(GhostObject& ghost, int16_t group, int16_t mask);
        virtual void AddGhostObject(GhostObject& ghost);
        virtual void RemoveGhostObject(GhostObject& ghost);

        void removeCollisionObject(btCollisionObject* object) override;
        void addRigidBody(btRigidBody* body) override;
        void addRigidBody(btRigidBody* body, int group, int mask) override;
        void removeRigidBody(btRigidBody* body) override;

        btDbvtBroadphase& GetBroadphase() { return this->broadphase; }
        btCollisionDispatcher& GetDispatcher() { return this->dispatcher; }

        // Seconds of every sub-step so far. A step limited to a few sub-steps
        // simulates less than it is given, so on a slow frame this falls
        // behind the time given to the steps.
        double GetSimulatedTime() const { return this->simulatedTime; }

    protected:
        void internalSingleStepSimulation(btScalar timeStep) override;

    private:
        btGhostPairCallback ghostPairCallback;
        double simulatedTime = 0.0;
    };
}
