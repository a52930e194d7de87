/*
 * Keys of animation channels. The virtual destructor lets keys be deleted through base pointers,
 * and a transform key starts at the identity pose.
 */
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace BraxEngine
{
    class AnimationKey
    {
    public:
        virtual ~AnimationKey() = default;
    };

    // A bone's local pose at one key frame.
    class TransformAnimationKey : public AnimationKey
    {
    public:
        glm::vec3 position = glm::vec3(0.0f);
        glm::quat rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        glm::vec3 scale = glm::vec3(1.0f);
    };
}
