/*
 * A thrown glow stick. Construction gives the node a small box-shaped rigid body, a model and a
 * child point light, both tinted with the configured glow colour, and then places it. Each update
 * subtracts the elapsed time from life and scales both glows by life over the configured lifetime.
 * At zero the light component is removed, and later updates return early, leaving the stick dark.
 */
#include "GlowStick.h"

#include "CollisionGroups.h"
#include "FPSGame.h"
#include "World.h"

#include <BraxEngine/CollisionObject.h>
#include <BraxEngine/DynamicsComponent.h>
#include <BraxEngine/PointLightComponent.h>

namespace
{
    glm::vec3 GlowColour(const GameConfig& config)
    {
        return glm::vec3(config.glowStickColourR, config.glowStickColourG, config.glowStickColourB);
    }
}

GlowStick::GlowStick(World* owner, const glm::vec3& position, const glm::vec3& linearVelocity,
                     const glm::vec3& angularVelocity)
    : world(owner), life(owner->game->config.glowStickLifeTime)
{
    const GameConfig& config = this->world->game->config;
    glm::vec3 glow = GlowColour(config);

    BraxEngine::DynamicsComponent* dynamics = this->sceneNode.AddComponent<BraxEngine::DynamicsComponent>();
    dynamics->AddBoxCollisionShape(0.1f, 0.1f, 0.4f, 0.0f, 0.0f, 0.0f);
    // In the pickup group, tested against the level group.
    dynamics->SetCollisionFilter(CollisionGroup_Pickup, CollisionGroup_Level);
    dynamics->GetRigidBody()->setFriction(1.0f);
    dynamics->SetMass(0.25f);
    dynamics->SetLinearVelocity(linearVelocity.x, linearVelocity.y, linearVelocity.z);
    dynamics->SetAngularVelocity(angularVelocity.x, angularVelocity.y, angularVelocity.z);
    dynamics->GetRigidBody()->setDamping(0.5f, 0.75f);

    // If the model fails to load, the stick still has its light.
    if (this->model.Load(this->sceneNode, "models/glowstickspent.dae", {"materials/glowstickspent.material"}))
        this->model.SetEmissiveColour(glow * 1.5f);

    BraxEngine::PointLightComponent* light = this->lightNode.AddComponent<BraxEngine::PointLightComponent>();
    light->colour = glow;
    light->SetAttenuation(config.glowStickConstantAttenuation, config.glowStickLinearAttenuation,
                          config.glowStickQuadraticAttenuation);
    // Without the stick's orientation the offset is in world axes: one unit
    // above the stick wherever it rolls.
    this->lightNode.DisableOrientationInheritance();
    this->lightNode.SetPosition(0.0f, 1.0f, 0.0f);
    this->sceneNode.AttachChild(this->lightNode);

    this->sceneNode.SetWorldPosition(position);
}

GlowStick::~GlowStick()
{
    this->sceneNode.SetScene(nullptr);
    this->sceneNode.RemoveComponentByName("Model");
    this->model.Release();
}

void GlowStick::OnUpdate(double deltaTime)
{
    const GameConfig& config = this->world->game->config;
    glm::vec3 glow = GlowColour(config);
    this->life -= deltaTime;

    BraxEngine::PointLightComponent* light = this->lightNode.GetComponent<BraxEngine::PointLightComponent>();
    if (light == nullptr)
        return;
    if (this->life <= 0.0)
    {
        // Removed for good: the null check above then ends every later update.
        this->lightNode.RemoveComponent<BraxEngine::PointLightComponent>();
        return;
    }

    // The lifetime can be reloaded to 0 (or below) while a stick glows: the
    // stick then counts as spent rather than dividing by it.
    const float lifeTime = config.glowStickLifeTime;
    // A lifetime of 30 with 15 left gives fraction 0.5: the model glows at 0.75 of the colour, the
    // light at 0.5.
    const float fraction = lifeTime > 0.0f ? static_cast<float>(this->life) / lifeTime : 0.0f;
    this->model.SetEmissiveColour(glow * 1.5f * fraction);
    light->colour = glow * fraction;
}
