/*
 * Filters ray-test hits by collision group and mask in both directions, keeps the node, point and
 * normal last reported, and in one variant also rejects a single excluded node.
 */
#include <BraxEngine/RayTestCallback.h>

namespace BraxEngine
{
    bool RayTestCallback::NeedsCollision(int16_t group, int16_t mask, SceneNode* node)
    {
        (void)node;
        // Both directions must share a bit: our mask with the hit's group, and the hit's mask with
        // our group.
        return (group & this->collisionMask) != 0 && (mask & this->collisionGroup) != 0;
    }

    void ClosestRayTestCallback::ProcessResult(SceneNode& node, const glm::vec3& worldPoint, const glm::vec3& worldNormal)
    {
        this->hitNode = &node;
        this->hitPoint = worldPoint;
        this->hitNormal = worldNormal;
    }

    bool ClosestRayExceptMeTestCallback::NeedsCollision(int16_t group, int16_t mask, SceneNode* node)
    {
        if (node == this->exceptNode)
            return false;
        return RayTestCallback::NeedsCollision(group, mask, node);
    }
}
