#pragma once

#include <BraxEngine/Component.h>

#include <glm/vec3.hpp>

namespace BraxEngine
{
    // Sits at its node's world position and points along the node's forward vector.
    class SpotLightComponent : public Component
    {
    public:
        // Degrees from the light's axis.
        float innerAngle = 40.0f;
        float outerAngle = 45.0f;
        glm::vec3 colour{1.0f, 1.0f, 1.0f};
        float constantAttenuation = 1.0f;
        float linearAttenuation = 0.0f;
        float quadraticAttenuation = 0.0666f;

        explicit SpotLightComponent(SceneNode& owner) : Component(owner) {}

        static const char* StaticName() { return "SpotLight"; }
        const char* GetName() const override { return StaticName(); }

        // Stores the values and tells the scene, which rebuilds the light's culling cone.
        void SetAttenuation(float constant, float linear, float quadratic);
        void SetAngles(float inner, float outer);
    };
}
