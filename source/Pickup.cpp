/*
 * Builds a pickup's scene node. The constructor adds a PickupComponent that points back at the
 * object, a light dynamic body and a proximity sphere that only the player meets. SetUp runs after
 * construction (from Pickup_Of) and looks up the kind in a table to load the model and add the
 * collision box. The destructor takes the node out of the scene and off the model before the model
 * is released.
 */
#include "Pickup.h"

#include "CollisionGroups.h"
#include "PickupComponent.h"

#include <BraxEngine/DynamicsComponent.h>
#include <BraxEngine/ModelComponent.h>
#include <BraxEngine/ProximityComponent.h>

#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <glm/vec3.hpp>

Pickup::Pickup(World* world, std::int32_t kind) : world(world), kind(kind)
{
    this->sceneNode.AddComponent<PickupComponent>()->pickup = this;

    BraxEngine::DynamicsComponent* dynamics = this->sceneNode.AddComponent<BraxEngine::DynamicsComponent>();
    dynamics->GetRigidBody()->setFriction(1.0f);
    // A mass of 0.25 makes the body dynamic, so a pickup spawned 3 units above the floor by
    // LevelScene falls onto it.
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

namespace
{
    // One row for each kind: the model file, its single material, and the box's half extents and
    // offset from the node's origin.
    struct PickupLook
    {
        std::int32_t kind;
        const char* modelFile;
        const char* materialFile;
        glm::vec3 halfExtents;
        glm::vec3 offset;
    };

    // Each kind appears once, so SetUp stops at the first match, and a kind that is not listed
    // gets no model and no box. The medkit's box, with half height 0.1 centred 0.05 up, spans y =
    // -0.05 to 0.15.
    const PickupLook pickupLooks[] = {
        {Pickup::Pistol, "models/pistol_pickup.dae", "materials/pistol.material", {0.5f, 0.25f, 0.5f}, {0.0f, 0.0f, 0.0f}},
        {Pickup::AR, "models/ar.dae", "materials/ar.material", {0.5f, 0.25f, 0.5f}, {0.0f, 0.0f, 0.0f}},
        {Pickup::Health, "models/medkit.dae", "materials/medkit.material", {0.2f, 0.1f, 0.2f}, {0.0f, 0.05f, 0.0f}},
        {Pickup::PistolAmmoPack, "models/ammopackpistol.dae", "materials/ammopack-pistol.material",
         {0.5f, 0.25f, 0.5f}, {0.0f, 0.125f, 0.0f}},
        {Pickup::ARAmmoPack, "models/ammopack_ar.dae", "materials/ammopack-ar.material", {0.25f, 0.25f, 0.5f},
         {0.0f, 0.125f, 0.0f}},
        {Pickup::GlowStick, "models/glowsticknew.dae", "materials/glowsticknew.material", {0.1f, 0.1f, 0.4f},
         {0.0f, 0.0f, 0.0f}},
    };
}

void Pickup::SetUp(std::int32_t kind)
{
    for (const PickupLook& look : pickupLooks)
    {
        if (look.kind != kind)
            continue;
        // Only one material is listed, so only the first mesh of the model gets a new material.
        this->model.Load(this->sceneNode, look.modelFile, {look.materialFile});
        // The box goes on the body created in the constructor, which the constructor has already
        // given its mass.
        this->sceneNode.GetComponent<BraxEngine::DynamicsComponent>()->AddBoxCollisionShape(
            look.halfExtents.x, look.halfExtents.y, look.halfExtents.z, look.offset.x, look.offset.y, look.offset.z);
        return;
    }
}
