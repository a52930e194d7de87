#include "Pickup.h"

#include "CollisionGroups.h"
#include "PickupComponent.h"

#include <BraxEngine/DynamicsComponent.h>
#include <BraxEngine/ModelComponent.h>
#include <BraxEngine/ProximityComponent.h>

#include <BulletCollision/CollisionShapes/btSphereShape.h>

Pickup::Pickup(World* world, std::int32_t kind) : world(world), kind(kind)
{
    this->sceneNode.AddComponent<PickupComponent>()->pickup = this;

    BraxEngine::DynamicsComponent* dynamics = this->sceneNode.AddComponent<BraxEngine::DynamicsComponent>();
    dynamics->GetRigidBody()->setFriction(1.0f);
    dynamics->SetMass(0.25f);
    dynamics->SetCollisionFilter(CollisionGroup_Pickup, CollisionMask_PickupBody);

    // Only the player's volume meets the sphere: collecting needs no line of sight.
    BraxEngine::ProximityComponent* proximity = this->sceneNode.AddComponent<BraxEngine::ProximityComponent>();
    proximity->SetCollisionShape(new btSphereShape(0.75f));
    proximity->SetCollisionFilter(CollisionGroup_Pickup, CollisionMask_PlayerOnly);
}

Pickup::~Pickup()
{
    this->sceneNode.SetScene(nullptr);
    if (BraxEngine::ModelComponent* component = this->sceneNode.GetComponent<BraxEngine::ModelComponent>())
        component->SetModel(nullptr);
    this->model.Release();
}

void Pickup::SetUp(const char* modelFile, const char* materialFile, float halfX, float halfY, float halfZ,
                   float offsetX, float offsetY, float offsetZ)
{
    this->model.Load(this->sceneNode, modelFile, {materialFile});
    this->sceneNode.GetComponent<BraxEngine::DynamicsComponent>()->AddBoxCollisionShape(halfX, halfY, halfZ, offsetX,
                                                                                        offsetY, offsetZ);
}

Pickup_Pistol::Pickup_Pistol(World* world) : Pickup(world, Pistol)
{
    SetUp("models/pistol_pickup.dae", "materials/pistol.material", 0.5f, 0.25f, 0.5f, 0.0f, 0.0f, 0.0f);
}

Pickup_AR::Pickup_AR(World* world) : Pickup(world, AR)
{
    SetUp("models/ar.dae", "materials/ar.material", 0.5f, 0.25f, 0.5f, 0.0f, 0.0f, 0.0f);
}

Pickup_Health::Pickup_Health(World* world) : Pickup(world, Health)
{
    SetUp("models/medkit.dae", "materials/medkit.material", 0.2f, 0.1f, 0.2f, 0.0f, 0.05f, 0.0f);
}

Pickup_PistolAmmoPack::Pickup_PistolAmmoPack(World* world) : Pickup(world, PistolAmmoPack)
{
    SetUp("models/ammopackpistol.dae", "materials/ammopack-pistol.material", 0.5f, 0.25f, 0.5f, 0.0f, 0.125f,
          0.0f);
}

Pickup_ARAmmoPack::Pickup_ARAmmoPack(World* world) : Pickup(world, ARAmmoPack)
{
    SetUp("models/ammopack_ar.dae", "materials/ammopack-ar.material", 0.25f, 0.25f, 0.5f, 0.0f, 0.125f, 0.0f);
}

Pickup_GlowStick::Pickup_GlowStick(World* world) : Pickup(world, GlowStick)
{
    SetUp("models/glowsticknew.dae", "materials/glowsticknew.material", 0.1f, 0.1f, 0.4f, 0.0f, 0.0f, 0.0f);
}
