/*
 * Each piece's constructor loads its model onto the node, adds a static level body and then its
 * boxes, in that order, because AddBox looks the body up without checking that it exists.
 */
#include "TileWall.h"

#include "CellRotation.h"
#include "CollisionGroups.h"

#include <BraxEngine/DynamicsComponent.h>
#include <BraxEngine/ModelComponent.h>

TileWall::TileWall(int pieceKind) : kind(pieceKind)
{
}

TileWall::~TileWall()
{
    this->node.SetScene(nullptr);
    if (this->node.parent != nullptr)
        this->node.parent->DetachChild(this->node);
    if (BraxEngine::ModelComponent* component = this->node.GetComponent<BraxEngine::ModelComponent>())
        component->SetModel(nullptr);
    this->model.Release();
}

void TileWall::SetRotation(float angleDegrees)
{
    this->node.SetOrientation(CellRotation(angleDegrees));
}

void TileWall::AddLevelBody()
{
    BraxEngine::DynamicsComponent* dynamics = this->node.AddComponent<BraxEngine::DynamicsComponent>();
    // No friction, so the walls do not hold back what slides along them.
    dynamics->GetRigidBody()->setFriction(0.0f);
    dynamics->SetCollisionFilter(CollisionGroup_Level, CollisionMask_Level);
}

void TileWall::AddBox(float halfX, float halfY, float halfZ, float offsetX, float offsetY, float offsetZ)
{
    this->node.GetComponent<BraxEngine::DynamicsComponent>()->AddBoxCollisionShape(halfX, halfY, halfZ, offsetX,
                                                                                   offsetY, offsetZ);
}

TileWall_Default::TileWall_Default() : TileWall(Solid)
{
    this->model.Load(this->node, "models/wall01.dae", {"materials/wall01.material"});
    AddLevelBody();
    AddBox(4.0f, 2.5f, 0.125f, 0.0f, 2.5f, -4.0f);
}

TileWall_Door::TileWall_Door() : TileWall(Door)
{
    this->model.Load(this->node, "models/door01.dae", {"materials/wall01.material", "materials/door01.material"});
    AddLevelBody();
    // The lintel spans the full width; the two side boxes, centred at x = ±2.5 with a half width
    // of 1.5, stop at x = ±1 and leave the doorway 2 wide.
    AddBox(4.0f, 0.5f, 0.125f, 0.0f, 3.5f, -4.0f);
    AddBox(1.5f, 2.0f, 0.125f, -2.5f, 2.5f, -4.0f);
    AddBox(1.5f, 2.0f, 0.125f, 2.5f, 2.5f, -4.0f);
}
