#pragma once

#include <glm/vec3.hpp>

namespace BraxEngine
{
    // A point moved by explicit integration once per update; subclasses test its
    // path and supply its gravity and acceleration.
    class Projectile
    {
    public:
        glm::vec3 position{0.0f};
        glm::vec3 velocity{0.0f};

        virtual ~Projectile() = default;
        // The hook may move newPosition (to a hit point, say); the velocity follows.
        virtual void OnUpdate(double deltaTime, glm::vec3& newPosition)
        {
            (void)deltaTime;
            (void)newPosition;
        }
        virtual void OnLaunch() {}
        virtual void GetGravity(glm::vec3& out) { out = glm::vec3(0.0f); }
        virtual void GetAcceleration(glm::vec3& out) { out = glm::vec3(0.0f); }

        void Launch(const glm::vec3& startPosition, const glm::vec3& startVelocity);
        // A step that is not positive (or not a number) moves nothing and changes
        // no velocity: there is no time in which to move.
        void Update(double deltaTime);

        void SetPosition(const glm::vec3& value) { this->position = value; }
        const glm::vec3& GetPosition() const { return this->position; }
        void SetVelocity(const glm::vec3& value) { this->velocity = value; }
        const glm::vec3& GetVelocity() const { return this->velocity; }
    };
}
