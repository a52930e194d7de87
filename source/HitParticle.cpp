/*
 * A spark. It shows a default model in the given emissive colour on a tiny body launched at the
 * given velocity. It counts its life down each update and asks the world to remove it at zero.
 */
#include "HitParticle.h"

#include "World.h"

#include <BraxEngine/DynamicsComponent.h>

HitParticle::HitParticle(World* owner, const glm::vec3& velocity, const glm::vec3& colour) : world(owner)
{
    if (this->model.Load(this->sceneNode, "engine/models/default.dae", {"engine/materials/simple-emissive.material"}))
        this->model.SetEmissiveColour(colour);

    BraxEngine::DynamicsComponent* dynamics = this->sceneNode.AddComponent<BraxEngine::DynamicsComponent>();
    // Group and mask 0: the spark touches nothing, not even the walls.
    dynamics->SetCollisionFilter(0, 0);
    dynamics->AddEllipsoidCollisionShape(0.1f, 0.1f, 0.1f, 0.0f, 0.0f, 0.0f);
    dynamics->SetLinearVelocity(velocity.x, velocity.y, velocity.z);
    dynamics->SetMass(0.1f);
    this->sceneNode.SetScale(0.02f, 0.02f, 0.02f);
}

HitParticle::~HitParticle()
{
    this->sceneNode.SetScene(nullptr);
    this->sceneNode.RemoveComponentByName("Model");
    this->model.Release();
}

void HitParticle::OnUpdate(double deltaTime)
{
    this->life -= deltaTime;
    // With the default life of 1.0 at 60 updates a second, this comes on about the sixtieth.
    if (this->life <= 0.0)
        this->world->RemoveObject(*this);
}
