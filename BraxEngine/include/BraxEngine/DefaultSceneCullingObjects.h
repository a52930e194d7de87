#pragma once

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

namespace BraxEngine
{
    class CollisionObject;

    // The culling objects a default scene keeps on one node: one per model, point
    // light and spot light, each owning its shape. Deleting an object takes it
    // out of the culling world.
    struct DefaultSceneCullingObjects
    {
        CollisionObject* modelObject = nullptr;
        btCompoundShape* modelShape = nullptr;
        CollisionObject* pointLightObject = nullptr;
        btSphereShape* pointLightShape = nullptr;
        CollisionObject* spotLightObject = nullptr;
        btCompoundShape* spotLightShape = nullptr;

        DefaultSceneCullingObjects() = default;
        DefaultSceneCullingObjects(const DefaultSceneCullingObjects&) = delete;
        DefaultSceneCullingObjects& operator=(const DefaultSceneCullingObjects&) = delete;
        ~DefaultSceneCullingObjects();

        void CreateModelObject();
        void DestroyModelObject();
        void CreatePointLightObject(float radius);
        void DestroyPointLightObject();
        // A cone of the light's reach opening along -z from the light.
        void CreateSpotLightObject(float outerAngleDegrees, float reach);
        void DestroySpotLightObject();
    };
}
