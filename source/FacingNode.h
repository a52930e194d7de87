#pragma once

#include <BraxEngine/SceneNode.h>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

// Turns the node to look at the target unless the view is undefined (the
// target at the node, or straight along the up vector): then the node keeps
// its last facing instead of taking an orientation of NaNs, which would reach
// the attack ray, the physics world and the renderer.
inline bool FaceTowards(BraxEngine::SceneNode& node, const glm::vec3& target, const glm::vec3& up)
{
    const glm::vec3 direction = target - node.GetWorldPosition();
    const float length = glm::length(direction);
    if (!(length > 1e-6f))
        return false;
    if (!(glm::length(glm::cross(direction / length, up)) > 1e-6f))
        return false;
    node.LookAt(target, up);
    return true;
}
