/*
 * Builds and tears down one level cell. The constructor loads the floor model onto the segment's
 * own floor node, gives that node a static box body and places the segment's node at 8 units per
 * cell. Wall and corner pieces are created on the heap by the Set calls, and each call replaces
 * whatever its slot held before rotating the piece and attaching it under the segment's node. The
 * Remove calls and the destructor delete pieces and null their slots. The floor leaves its scene
 * and drops its model before the model and its materials are released.
 */
#include "LevelSegment.h"

#include "CollisionGroups.h"
#include "TileCorner.h"
#include "TileWall.h"

#include <BraxEngine/DynamicsComponent.h>
#include <BraxEngine/ModelComponent.h>

LevelSegment::LevelSegment(int x, int y) : x(x), y(y)
{
    // Mesh 0 gets the ceiling material and mesh 1 the floor material. The file must hold at least
    // two meshes, or Load fails and the cell shows no floor.
    this->floorModel.Load(this->floor, "models/floor01.dae",
                          {"materials/ceiling01.material", "materials/floor01.material"});
    // A cube under the cell whose top face is the floor at height 0.
    BraxEngine::DynamicsComponent* dynamics = this->floor.AddComponent<BraxEngine::DynamicsComponent>();
    // Half extents of 4 give an 8-unit cube that matches the cell's 8 x 8 footprint. Centred at
    // -4, it spans y = -8 to 0.
    dynamics->AddBoxCollisionShape(4.0f, 4.0f, 4.0f, 0.0f, -4.0f, 0.0f);
    dynamics->GetRigidBody()->setFriction(1.0f);
    dynamics->SetCollisionFilter(CollisionGroup_Level, CollisionMask_Level);
    this->node.AttachChild(this->floor);
    // Cell (2, 3) is centred at (16, 0, 24), and its box spans x 12..20 and z 20..28. LevelScene's
    // CellPoint also uses 8 per cell, so objects it places land in the cell's middle.
    this->node.SetPosition(8.0f * static_cast<float>(x), 0.0f, 8.0f * static_cast<float>(y));
}

LevelSegment::~LevelSegment()
{
    // All pieces are deleted before the floor is touched, and each RemovePiece also nulls its
    // slot.
    RemovePiece(this->wallLeft);
    RemovePiece(this->wallTop);
    RemovePiece(this->wallRight);
    RemovePiece(this->wallBottom);
    RemoveCorners();
    // The floor leaves the scene and its Model component drops the pointer before Release deletes
    // the model, so the component no longer refers to it.
    this->floor.SetScene(nullptr);
    this->node.DetachChild(this->floor);
    if (BraxEngine::ModelComponent* component = this->floor.GetComponent<BraxEngine::ModelComponent>())
        component->SetModel(nullptr);
    this->floorModel.Release();
    // The floor node goes before the segment's node: members die in reverse order.
}

void LevelSegment::SetPiece(TileWall*& slot, TileWall* piece, float angle)
{
    // Any piece already in the slot is deleted first, so calling SetWallLeft twice leaves one
    // wall, not two.
    RemovePiece(slot);
    slot = piece;
    // Angles are in degrees as the callers pass them: 0 for top, 90 for right, 180 for bottom and
    // 270 for left.
    piece->SetRotation(angle);
    this->node.AttachChild(piece->node);
}

void LevelSegment::SetPiece(TileCorner*& slot, float angle)
{
    RemovePiece(slot);
    // A corner is always a new plain TileCorner. Unlike a wall, the caller does not choose its
    // kind.
    slot = new TileCorner();
    slot->SetRotation(angle);
    this->node.AttachChild(*slot);
}

void LevelSegment::RemovePiece(TileWall*& slot)
{
    // Deleting null does nothing in C++, so an empty slot is fine. Nulling the slot stops the
    // destructor or a later Set from deleting the piece again.
    delete slot;
    slot = nullptr;
}

void LevelSegment::RemovePiece(TileCorner*& slot)
{
    delete slot;
    slot = nullptr;
}

void LevelSegment::SetWallLeft() { SetPiece(this->wallLeft, new TileWall_Default(), 270.0f); }
void LevelSegment::SetWallTop() { SetPiece(this->wallTop, new TileWall_Default(), 0.0f); }
void LevelSegment::SetWallRight() { SetPiece(this->wallRight, new TileWall_Default(), 90.0f); }
void LevelSegment::SetWallBottom() { SetPiece(this->wallBottom, new TileWall_Default(), 180.0f); }
// A door shares the wall slot of its side, so SetDoorLeft replaces a left wall and SetWallLeft
// replaces a left door.
void LevelSegment::SetDoorLeft() { SetPiece(this->wallLeft, new TileWall_Door(), 270.0f); }
void LevelSegment::SetDoorTop() { SetPiece(this->wallTop, new TileWall_Door(), 0.0f); }
void LevelSegment::RemoveWallLeft() { RemovePiece(this->wallLeft); }
void LevelSegment::RemoveWallTop() { RemovePiece(this->wallTop); }
void LevelSegment::RemoveWallRight() { RemovePiece(this->wallRight); }
void LevelSegment::RemoveWallBottom() { RemovePiece(this->wallBottom); }

void LevelSegment::SetCorner0() { SetPiece(this->corner0, 0.0f); }
void LevelSegment::SetCorner270() { SetPiece(this->corner270, 270.0f); }
void LevelSegment::SetCorner180() { SetPiece(this->corner180, 180.0f); }
void LevelSegment::SetCorner90() { SetPiece(this->corner90, 90.0f); }

void LevelSegment::RemoveCorners()
{
    // Corners are only ever removed together, all four at once.
    RemovePiece(this->corner0);
    RemovePiece(this->corner270);
    RemovePiece(this->corner180);
    RemovePiece(this->corner90);
}
