/*
 * Adapts an application RayTestCallback to Bullet's ray result interface. The filter group and
 * mask come from the application callback, and each accepted hit is turned into a scene node, a
 * world point and a world normal before being passed on. Objects with no user pointer are skipped
 * both when filtering and when reporting, and the last node reported is kept in hitNode.
 */
#include <BraxEngine/DefaultSceneBulletRayResultCallback.h>

#include <BraxEngine/RayTestCallback.h>

namespace BraxEngine
{
    DefaultSceneBulletRayResultCallback::DefaultSceneBulletRayResultCallback(RayTestCallback& applicationCallback)
        : callback(&applicationCallback)
    {
        // A fraction of 1 is the ray's end, so at first any hit along the ray is accepted.
        m_closestHitFraction = 1;
        m_collisionObject = nullptr;
        m_collisionFilterGroup = applicationCallback.collisionGroup;
        m_collisionFilterMask = applicationCallback.collisionMask;
        m_flags = 0;
    }

    bool DefaultSceneBulletRayResultCallback::needsCollision(btBroadphaseProxy* proxy) const
    {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        auto* node = object != nullptr ? static_cast<SceneNode*>(object->getUserPointer()) : nullptr;
        if (node == nullptr)
            return false;
        // The proxy's group and mask go to the application callback, which makes the filtering
        // decision for each candidate node.
        return this->callback->NeedsCollision(static_cast<int16_t>(proxy->m_collisionFilterGroup),
                                              static_cast<int16_t>(proxy->m_collisionFilterMask), node);
    }

    btScalar DefaultSceneBulletRayResultCallback::addSingleResult(btCollisionWorld::LocalRayResult& result,
                                                                  bool normalInWorldSpace)
    {
        auto* node = static_cast<SceneNode*>(result.m_collisionObject->getUserPointer());
        if (node == nullptr)
            return m_closestHitFraction;
        this->hitNode = node;
        // Storing the fraction makes Bullet skip hits found later that lie farther along the ray:
        // after a hit at 0.4, one at 0.7 is culled, though a nearer one can still replace it.
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;

        const glm::vec3& start = this->callback->rayStart;
        const glm::vec3& end = this->callback->rayEnd;
        // The point is interpolated along the application's own ray, e.g. start (0,0,0), end
        // (10,0,0) and fraction 0.25 give (2.5,0,0).
        glm::vec3 point = start + (end - start) * static_cast<float>(result.m_hitFraction);
        // A normal given in the object's frame is rotated by its world basis only; a direction
        // takes no translation.
        btVector3 normal = normalInWorldSpace
                               ? result.m_hitNormalLocal
                               : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        this->callback->ProcessResult(*node, point, glm::vec3(normal.x(), normal.y(), normal.z()));
        return m_closestHitFraction;
    }
}
