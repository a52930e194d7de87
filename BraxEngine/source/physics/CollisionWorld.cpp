/*
 * Wraps a Bullet collision world that owns its dispatcher, broadphase and configuration, and keeps
 * each engine CollisionObject's world field matching the world that holds it. Bullet's lower-case
 * add and remove overrides send engine objects through the capitalised methods, so calls made
 * through a base pointer still update the field, while other objects go straight to Bullet. The
 * destructor empties the world before it is torn down.
 */
#include <BraxEngine/CollisionWorld.h>

#include <BraxEngine/CollisionObject.h>

namespace BraxEngine
{
    CollisionWorld::CollisionWorld() : btCollisionWorld(&dispatcher, &broadphase, &configuration) {}

    CollisionWorld::~CollisionWorld()
    {
        // Walking from the end keeps each remaining index valid as every removal shrinks the
        // array.
        for (int index = getNumCollisionObjects() - 1; index >= 0; --index)
        {
            btCollisionObject* object = getCollisionObjectArray()[index];
            if (CollisionObject* own = dynamic_cast<CollisionObject*>(object))
                RemoveCollisionObject(*own);
            else
                btCollisionWorld::removeCollisionObject(object);
        }
    }

    void CollisionWorld::AddCollisionObject(CollisionObject& object, int16_t group, int16_t mask)
    {
        // An object already in another world leaves it first, so its world field never names a
        // world that no longer holds it.
        if (object.world != nullptr)
            object.world->RemoveCollisionObject(object);
        object.world = this;
        btCollisionWorld::addCollisionObject(&object, group, mask);
    }

    void CollisionWorld::RemoveCollisionObject(CollisionObject& object)
    {
        object.world = nullptr;
        btCollisionWorld::removeCollisionObject(&object);
    }

    void CollisionWorld::addCollisionObject(btCollisionObject* object, int group, int mask)
    {
        if (CollisionObject* own = dynamic_cast<CollisionObject*>(object))
            AddCollisionObject(*own, static_cast<int16_t>(group), static_cast<int16_t>(mask));
        else
            btCollisionWorld::addCollisionObject(object, group, mask);
    }

    void CollisionWorld::removeCollisionObject(btCollisionObject* object)
    {
        if (CollisionObject* own = dynamic_cast<CollisionObject*>(object))
            RemoveCollisionObject(*own);
        else
            btCollisionWorld::removeCollisionObject(object);
    }
}
