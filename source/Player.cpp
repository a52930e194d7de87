#include "Player.h"

#include "CollisionGroups.h"

#include <BraxCore/Assert.h>
#include <BraxEngine/DynamicsComponent.h>
#include <BraxEngine/ProximityComponent.h>

Player::Player(World* world) : Actor(world)
{
    this->cameraNode.SetPosition(0.0f, 1.75f, 0.0f);
    this->cameraNode.DisableOrientationInheritance();
    this->sceneNode.AttachChild(this->cameraNode);

    const int16_t mask = CollisionGroup_Enemy | CollisionGroup_Level | CollisionGroup_Pickup | CollisionGroup_EnemyRay;
    BraxEngine::DynamicsComponent* dynamics = this->sceneNode.GetComponent<BraxEngine::DynamicsComponent>();
    BRAXCORE_ASSERT(dynamics != nullptr);
    dynamics->SetCollisionFilter(CollisionGroup_Player, mask);
    BraxEngine::ProximityComponent* proximity = this->sceneNode.GetComponent<BraxEngine::ProximityComponent>();
    BRAXCORE_ASSERT(proximity != nullptr);
    proximity->SetCollisionFilter(CollisionGroup_Player, mask);
}
