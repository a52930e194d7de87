#include <BraxEngine/Projectile.h>

#include <BraxEngine/DefaultProjectile.h>
#include <BraxEngine/Scene.h>

#include <glm/geometric.hpp>

namespace BraxEngine
{
    namespace
    {
        const float rayBackOff = 0.01f;
    }

    void Projectile::Launch(const glm::vec3& startPosition, const glm::vec3& startVelocity)
    {
        this->position = startPosition;
        this->velocity = startVelocity;
        OnLaunch();
    }

    void Projectile::Update(double deltaTime)
    {
        const float t = static_cast<float>(deltaTime);
        // The velocity is recovered by dividing by the step, so a step of zero
        // would make it infinite or NaN.
        if (!(t > 0.0f))
            return;
        glm::vec3 newPosition = this->position + this->velocity * t;
        OnUpdate(deltaTime, newPosition);
        this->velocity = (newPosition - this->position) / t;
        this->position = newPosition;
        glm::vec3 gravity(0.0f), acceleration(0.0f);
        GetGravity(gravity);
        GetAcceleration(acceleration);
        this->velocity += gravity * t;
        this->velocity += acceleration * t;
    }

    bool DefaultProjectileRayTestCallback::NeedsCollision(int16_t group, int16_t mask, SceneNode* node)
    {
        if (node == this->ignoredNode)
            return false;
        return RayTestCallback::NeedsCollision(group, mask, node);
    }

    void DefaultProjectile::OnUpdate(double deltaTime, glm::vec3& newPosition)
    {
        (void)deltaTime;
        DefaultProjectileRayTestCallback callback;
        callback.collisionGroup = this->collisionGroup;
        callback.collisionMask = this->collisionMask;
        callback.ignoredNode = this->ignoredNode;
        // Bullet reports no hit at a ray's very end nor at its very start: a
        // step ending exactly on a face would let the next one pass through it.
        // The ray starts a centimetre behind the position, over ground already
        // tested (less is not enough for Bullet's convex casts).
        glm::vec3 start = this->position;
        const glm::vec3 step = newPosition - this->position;
        const float length = glm::length(step);
        if (length > 0.0f)
            start -= step * (rayBackOff / length);
        SceneNode* hitNode = this->scene->RayTest(start, newPosition, callback);
        if (hitNode != nullptr)
            OnCollision(*hitNode, callback);
    }

    void DefaultProjectile::GetGravity(glm::vec3& out)
    {
        glm::vec3 gravity(0.0f);
        this->scene->GetGravity(gravity.x, gravity.y, gravity.z);
        out = gravity * this->gravityFactor;
    }
}
