#pragma once

#include <BraxEngine/Component.h>

#include <glm/mat4x4.hpp>

namespace BraxEngine
{
    class CameraComponent : public Component
    {
    public:
        glm::mat4 projection{1.0f};
        // Twice the vertical angle of the picture, in degrees.
        float fov = 0.0f;
        float aspect = 0.0f;
        float zNear = 0.0f;
        float zFar = 0.0f;

        explicit CameraComponent(SceneNode& owner) : Component(owner) {}

        static const char* StaticName() { return "Camera"; }
        const char* GetName() const override { return StaticName(); }

        void Set3DProjection(float fieldOfView, float aspectRatio, float nearDistance, float farDistance);
        // From the node's world position and orientation; the node's scale plays no part.
        glm::mat4 GetViewMatrix() const;
        const glm::mat4& GetProjectionMatrix() const { return this->projection; }
    };
}
