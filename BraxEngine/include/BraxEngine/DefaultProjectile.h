#pragma once

#include <BraxEngine/Projectile.h>
#include <BraxEngine/RayTestCallback.h>

#include <cstdint>

namespace BraxEngine
{
    class Scene;
    class SceneNode;

    // Never hits the node it ignores (the shooter).
    class DefaultProjectileRayTestCallback : public ClosestRayTestCallback
    {
    public:
        SceneNode* ignoredNode = nullptr;

        bool NeedsCollision(int16_t group, int16_t mask, SceneNode* node) override;
    };

    // A projectile that ray-tests its path through the scene's bodies each update
    // and falls with the scene's gravity.
    class DefaultProjectile : public Projectile
    {
    public:
        Scene* scene;
        int16_t collisionGroup = -1;
        int16_t collisionMask = -1;
        glm::vec3 acceleration{0.0f};
        glm::vec3 gravityFactor{1.0f};
        SceneNode* ignoredNode = nullptr;

        explicit DefaultProjectile(Scene* owner) : scene(owner) {}

        void OnUpdate(double deltaTime, glm::vec3& newPosition) override;
        void GetGravity(glm::vec3& out) override;
        void GetAcceleration(glm::vec3& out) override { out = this->acceleration; }
        // The nearest accepted body on this update's path; the callback holds
        // the hit point and normal.
        virtual void OnCollision(SceneNode& hitNode, DefaultProjectileRayTestCallback& hit)
        {
            (void)hitNode;
            (void)hit;
        }

        void SetCollisionFilter(int16_t group, int16_t mask)
        {
            this->collisionGroup = group;
            this->collisionMask = mask;
        }
        int16_t GetCollisionGroup() const { return this->collisionGroup; }
        int16_t GetCollisionMask() const { return this->collisionMask; }
        void SetAcceleration(const glm::vec3& value) { this->acceleration = value; }
        const glm::vec3& GetAccelerationValue() const { return this->acceleration; }
        void SetGravityFactor(const glm::vec3& value) { this->gravityFactor = value; }
        const glm::vec3& GetGravityFactor() const { return this->gravityFactor; }
        void SetIgnoredNode(SceneNode* node) { this->ignoredNode = node; }
        SceneNode* GetIgnoredNode() const { return this->ignoredNode; }
    };
}
