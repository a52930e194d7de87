#pragma once

#include <glm/vec3.hpp>

#include <cstdint>

namespace BraxEngine
{
    class SceneNode;

    // The application's side of a scene ray test: which nodes the ray may hit and
    // what to do with each ever closer hit.
    class RayTestCallback
    {
    public:
        int16_t collisionGroup = 0;
        int16_t collisionMask = 0;
        glm::vec3 rayStart{0.0f};
        glm::vec3 rayEnd{0.0f};

        virtual ~RayTestCallback() = default;
        // The group and mask rule: each side's group meets the other's mask.
        virtual bool NeedsCollision(int16_t group, int16_t mask, SceneNode* node);
        virtual void ProcessResult(SceneNode& node, const glm::vec3& worldPoint, const glm::vec3& worldNormal) = 0;
    };

    // Keeps the last, hence closest, hit.
    class ClosestRayTestCallback : public RayTestCallback
    {
    public:
        SceneNode* hitNode = nullptr;
        glm::vec3 hitPoint{0.0f};
        glm::vec3 hitNormal{0.0f};

        ClosestRayTestCallback() = default;
        ClosestRayTestCallback(int16_t group, int16_t mask)
        {
            this->collisionGroup = group;
            this->collisionMask = mask;
        }

        void ProcessResult(SceneNode& node, const glm::vec3& worldPoint, const glm::vec3& worldNormal) override;
    };

    // Never hits one node (the shooter's own, typically).
    class ClosestRayExceptMeTestCallback : public ClosestRayTestCallback
    {
    public:
        SceneNode* exceptNode = nullptr;

        ClosestRayExceptMeTestCallback() = default;
        ClosestRayExceptMeTestCallback(SceneNode* except, int16_t group, int16_t mask)
            : ClosestRayTestCallback(group, mask), exceptNode(except)
        {
        }

        bool NeedsCollision(int16_t group, int16_t mask, SceneNode* node) override;
    };
}
