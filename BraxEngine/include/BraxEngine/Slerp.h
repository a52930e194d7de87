#pragma once

#include <glm/gtc/quaternion.hpp>

namespace BraxEngine
{
    // Spherical interpolation along the shorter arc, in float precision.
    glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t);
}
