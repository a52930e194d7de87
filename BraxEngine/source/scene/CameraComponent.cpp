/*
 * Stores perspective parameters and builds the projection matrix from them, and derives a view
 * matrix from the owning node's world position and orientation.
 */
#include <BraxEngine/CameraComponent.h>
#include <BraxEngine/SceneNode.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace BraxEngine
{
    void CameraComponent::Set3DProjection(float fieldOfView, float aspectRatio, float nearDistance, float farDistance)
    {
        this->fov = fieldOfView;
        this->aspect = aspectRatio;
        this->zNear = nearDistance;
        this->zFar = farDistance;

        // The stored angle is twice the vertical one, so a quarter of it is half the
        // vertical view.
        float top = nearDistance * std::tan(glm::radians(fieldOfView / 4.0f));
        float right = top * aspectRatio;
        glm::mat4 m(0.0f);
        m[0][0] = nearDistance / right;
        m[1][1] = nearDistance / top;
        m[2][2] = -(farDistance + nearDistance) / (farDistance - nearDistance);
        // glm indexes column first, so this -1 lands in the w row: clip w becomes minus the
        // view-space z.
        m[2][3] = -1.0f;
        m[3][2] = -2.0f * farDistance * nearDistance / (farDistance - nearDistance);
        this->projection = m;
    }

    glm::mat4 CameraComponent::GetViewMatrix() const
    {
        // Moves a world point by minus the camera position, then applies the inverse orientation;
        // scale plays no part.
        glm::mat4 rotation = glm::mat4_cast(glm::inverse(this->node->GetWorldOrientation()));
        return rotation * glm::translate(glm::mat4(1.0f), -this->node->GetWorldPosition());
    }
}
