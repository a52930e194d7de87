#pragma once

#include <BraxEngine/Component.h>

#include <glm/vec3.hpp>

namespace BraxEngine
{
    // Sits at its node's world position.
    class PointLightComponent : public Component
    {
    public:
        glm::vec3 colour{1.0f, 1.0f, 1.0f};
        float constantAttenuation = 1.0f;
        float linearAttenuation = 0.0f;
        float quadraticAttenuation = 0.0666f;

        explicit PointLightComponent(SceneNode& owner) : Component(owner) {}

        static const char* StaticName() { return "PointLight"; }
        const char* GetName() const override { return StaticName(); }

        // The distance at which the attenuation reaches 1000: the radius of the
        // light's culling sphere.
        float GetApproximateRadius() const;
        // Tells the scene, since the light's reach has changed.
        void SetAttenuation(float constant, float linear, float quadratic);
    };
}
