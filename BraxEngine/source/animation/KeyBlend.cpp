/*
 * Blends two transform keys by factor f: position and scale linearly, rotation by spherical
 * interpolation. An f of 0 gives a and an f of 1 gives b.
 */
#include "KeyBlend.h"

#include <BraxEngine/Slerp.h>

namespace BraxEngine
{
    glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float f)
    {
        return (1.0f - f) * a + f * b;
    }

    void BlendKeys(const TransformAnimationKey& a, const TransformAnimationKey& b, float f,
                   TransformAnimationKey& blended)
    {
        blended.position = Lerp(a.position, b.position, f);
        blended.rotation = Slerp(a.rotation, b.rotation, f);
        blended.scale = Lerp(a.scale, b.scale, f);
    }
}
