#pragma once

#include <glm/gtc/quaternion.hpp>

namespace BraxEngine
{
    // Spherical interpolation along the shorter arc: a at t <= 0 and b at
    // t >= 1, as given; in between, a rotation of unit length, whatever the
    // lengths of a and b, worked out in double so that keys however close
    // still move apart.
    glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t);
}
