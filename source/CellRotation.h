#pragma once

#include <glm/gtc/quaternion.hpp>

#include <cmath>

// The orientation of a piece built for a cell's top side (or top-left corner)
// and turned to the side of the given angle: a clockwise turn seen from above,
// so 90 takes the top side (0, 0, -4) to the right one (4, 0, 0).
inline glm::quat CellRotation(float angleDegrees)
{
    const float half = angleDegrees * 3.14159265358979323846f / 180.0f / 2.0f;
    return glm::quat(std::cos(half), 0.0f, -std::sin(half), 0.0f);
}
