/*
 * Declares a light component holding only a colour, named by one fixed string that its static and
 * virtual name accessors both return.
 */
#pragma once

#include <BraxEngine/Component.h>

#include <glm/vec3.hpp>

namespace BraxEngine
{
    // Shines along its node's forward vector.
    class DirectionalLightComponent : public Component
    {
    public:
        glm::vec3 colour{0.0f, 0.0f, 0.0f};

        explicit DirectionalLightComponent(SceneNode& owner) : Component(owner) {}

        // Gives the type's name without an instance; GetName returns this same string for each
        // instance.
        static const char* StaticName() { return "DirectionalLight"; }
        const char* GetName() const override { return StaticName(); }
    };
}
