#pragma once

// Bullet's box-against-plane test sets its two corners in a switch over every
// sign, which GCC takes for a maybe-uninitialized read when the scene's culling
// instantiates it, system header or not. A pragma holds for a header's lines
// where it is first included, and for the culling that is here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#pragma GCC diagnostic pop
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
