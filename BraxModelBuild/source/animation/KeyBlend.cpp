#include "KeyBlend.h"

#include <BraxEngine/Slerp.h>

#include <cmath>

namespace BraxEngine
{
    glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float f)
    {
        return (1.0f - f) * a + f * b;
    }

    double TimeFraction(double start, double time, double end)
    {
        double span = end - start;
        double part = time - start;
        if (!std::isfinite(span))
        {
            // Halves of finite numbers are apart by at most the largest
            // double, and halving numbers that large is exact.
            span = end / 2.0 - start / 2.0;
            part = time / 2.0 - start / 2.0;
        }
        return span > 0.0 ? part / span : 0.0;
    }

    void BlendKeys(const TransformAnimationKey& a, const TransformAnimationKey& b, float f,
                   TransformAnimationKey& blended)
    {
        blended.position = Lerp(a.position, b.position, f);
        blended.rotation = Slerp(a.rotation, b.rotation, f);
        blended.scale = Lerp(a.scale, b.scale, f);
    }
}
