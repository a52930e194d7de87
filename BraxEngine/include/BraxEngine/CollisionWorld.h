#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>

#include <cstdint>

namespace BraxEngine
{
    class CollisionObject;

    // The parts a Bullet world runs on, built before the world itself and torn
    // down after it.
    struct CollisionWorldParts
    {
        btDefaultCollisionConfiguration configuration;
        btCollisionDispatcher dispatcher;
        btDbvtBroadphase broadphase;

        CollisionWorldParts() : dispatcher(&configuration) {}
    };

    // Collision detection only: the scene's culling and picking world. Every
    // CollisionObject in it knows it is here, however it was added.
    class CollisionWorld : private CollisionWorldParts, public btCollisionWorld
    {
    public:
        CollisionWorld();
        // Takes out every object still in it first, so they no longer name it.
        ~CollisionWorld() override;
        CollisionWorld(const CollisionWorld&) = delete;
        CollisionWorld& operator=(const CollisionWorld&) = delete;

        // Leaves any previous world first; re-adding rebuilds the broadphase proxy
        // with the new filter.
        virtual void AddCollisionObject(CollisionObject& object, int16_t group, int16_t mask);
        virtual void RemoveCollisionObject(CollisionObject& object);

        void addCollisionObject(btCollisionObject* object, int group = btBroadphaseProxy::DefaultFilter,
                                int mask = btBroadphaseProxy::AllFilter) override;
        void removeCollisionObject(btCollisionObject* object) override;

        btDbvtBroadphase& GetBroadphase() { return this->broadphase; }
        btCollisionDispatcher& GetDispatcher() { return this->dispatcher; }
    };
}
