#pragma once

#include <BraxEngine/AnimationKey.h>

namespace BraxEngine
{
    // (1 - f) a + f b: unlike a + f (b - a), it cannot overflow for finite a
    // and b, whatever their distance.
    glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float f);

    // How far `time` lies from `start` to `end` (start < end), from 0 to 1,
    // finite for any finite times: (time - start) / (end - start) is inf / inf
    // for keys near the ends of the double range.
    double TimeFraction(double start, double time, double end);

    // A pose f of the way from key a to key b: positions and scales
    // linearly, rotations along the shorter arc.
    void BlendKeys(const TransformAnimationKey& a, const TransformAnimationKey& b, float f,
                   TransformAnimationKey& blended);
}
