/*
 * An ambient light as scene-node content: one colour, black by default, kept by its node under the
 * name "AmbientLight".
 */
#pragma once

#include <BraxEngine/Component.h>

#include <glm/vec3.hpp>

namespace BraxEngine
{
    class AmbientLightComponent : public Component
    {
    public:
        glm::vec3 colour{0.0f, 0.0f, 0.0f};

        explicit AmbientLightComponent(SceneNode& owner) : Component(owner) {}

        /* The node's templates find the component by this key, so a node holds at most one ambient
           light. */
        static const char* StaticName() { return "AmbientLight"; }
        const char* GetName() const override { return StaticName(); }
    };
}
