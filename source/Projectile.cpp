/*
 * Gives a fired round its life and looks: construction holds the shooter and loads the trail,
 * OnLaunch restores a two-second life, each movement step counts that life down and shows and aims
 * the trail, and a hit damages an actor or throws sparks before the round is removed.
 */
#include "Projectile.h"

#include "ActorComponent.h"
#include "FPSGame.h"
#include "FacingNode.h"
#include "IntegerPart.h"
#include "World.h"


#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace
{
    const double launchLife = 2.0;
    // The trail shows once this share of the launch life is left (0.05 s in).
    const double trailShowsBelow = 0.975;
}

Projectile::Projectile(World* owner, BraxEngine::GameObject* firedBy, float roundDamage)
    : DefaultProjectile(&owner->scene), world(owner), shooter(firedBy), damage(roundDamage)
{
    SetPosition(glm::vec3(0.0f));
    SetVelocity(glm::vec3(0.0f));
    SetCollisionFilter(-1, -1);
    SetAcceleration(glm::vec3(0.0f));
    SetGravityFactor(glm::vec3(1.0f));
    // The shooter's own node is skipped by the ray test, so a round does not hit its firer at the
    // muzzle; the reference count raised next is lowered again in the destructor, and a null
    // shooter is allowed throughout.
    SetIgnoredNode(this->shooter != nullptr ? &this->shooter->GetSceneNode() : nullptr);
    if (this->shooter != nullptr)
        ++this->shooter->referenceCount;

    if (this->model.Load(this->sceneNode, "models/bullet-trail.dae", {"engine/materials/simple-emissive.material"}))
        this->model.SetEmissiveColour(glm::vec3(1.0f, 1.0f, 0.75f));
}

Projectile::~Projectile()
{
    if (this->shooter != nullptr)
        --this->shooter->referenceCount;
    // Out of the scene before the model it shows goes.
    this->sceneNode.SetScene(nullptr);
    this->sceneNode.RemoveComponentByName("Model");
    this->model.Release();
}

void Projectile::OnLaunch()
{
    this->life = launchLife;
    // Hidden at the muzzle, where the trail would cover the view.
    this->sceneNode.SetVisible(false);
}

void Projectile::OnUpdate(double deltaTime, glm::vec3& newPosition)
{
    this->life -= deltaTime;
    if (this->life <= 0.0)
        this->world->RemoveObject(*this);
    else if (this->life / launchLife < trailShowsBelow)
    {
        this->sceneNode.SetVisible(true);
        this->sceneNode.SetPosition(this->position);
        FaceTowards(this->sceneNode, this->position + this->velocity, glm::vec3(0.0f, 1.0f, 0.0f));
    }
    DefaultProjectile::OnUpdate(deltaTime, newPosition);
}

void Projectile::OnCollision(BraxEngine::SceneNode& hitNode, BraxEngine::DefaultProjectileRayTestCallback& hit)
{
    // After game over a hit neither damages nor throws sparks; the round is still removed below.
    if (!this->world->game->gameOver)
    {
        ActorComponent* actor = hitNode.GetComponent<ActorComponent>();
        if (actor != nullptr)
        {
            actor->ApplyDamage(IntegerPart(this->damage));
            this->world->SpawnHitParticles(hit.hitNormal, hit.hitPoint, glm::vec3(0.25f, 0.0f, 0.0f));
        }
        else
        {
            // A hit on anything but an actor throws sparks along the view direction mirrored in
            // the surface, v - 2(n·v)n: looking along (0, 0, -1) at a normal of (0, 0, 1) sends
            // them back along (0, 0, 1).
            glm::vec3 view = this->world->player.cameraNode.GetWorldOrientation() * glm::vec3(0.0f, 0.0f, -1.0f);
            glm::vec3 normal = hit.hitNormal;
            glm::vec3 reflected = view - 2.0f * glm::dot(normal, view) * normal;
            this->world->SpawnHitParticles(reflected, hit.hitPoint, glm::vec3(1.0f, 1.0f, 0.75f));
        }
    }
    this->world->RemoveObject(*this);
}

void Projectile::OnUpdate(double deltaTime)
{
    BraxEngine::Projectile::Update(deltaTime);
}
