#pragma once

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

namespace BraxEngine
{
    class RayTestCallback;
    class SceneNode;

    // Runs an application ray test inside Bullet's: the application's callback
    // alone decides which nodes the ray may hit (Bullet's own filter is not
    // applied), and hears of every closer hit in world space.
    class DefaultSceneBulletRayResultCallback : public btCollisionWorld::RayResultCallback
    {
    public:
        RayTestCallback* callback;
        SceneNode* hitNode = nullptr;

        // The application's callback must have its ray end points set.
        explicit DefaultSceneBulletRayResultCallback(RayTestCallback& applicationCallback);

        bool needsCollision(btBroadphaseProxy* proxy) const override;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override;
    };
}
