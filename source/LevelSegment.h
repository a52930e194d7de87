#pragma once

#include "LoadedModel.h"

#include <BraxEngine/SceneNode.h>

class TileCorner;
class TileWall;

// One 8 x 8 cell of a level: a node at (8x, 0, 8y) with the floor and ceiling,
// up to four wall pieces on its sides and up to four corner pieces. The
// segment owns its pieces; the level adds its node to the scene.
class LevelSegment
{
public:
    BraxEngine::SceneNode node;
    TileWall* wallLeft = nullptr;
    TileWall* wallTop = nullptr;
    TileWall* wallRight = nullptr;
    TileWall* wallBottom = nullptr;
    TileCorner* corner0 = nullptr;
    TileCorner* corner270 = nullptr;
    TileCorner* corner180 = nullptr;
    TileCorner* corner90 = nullptr;
    BraxEngine::SceneNode floor;
    int x;
    int y;

    LevelSegment(int x, int y);
    LevelSegment(const LevelSegment&) = delete;
    LevelSegment& operator=(const LevelSegment&) = delete;
    ~LevelSegment();

    void SetWallLeft();
    void SetWallTop();
    void SetWallRight();
    void SetWallBottom();
    // Doors stand only on the left and top: a door on a room's right or bottom
    // side belongs to the neighbouring cell.
    void SetDoorLeft();
    void SetDoorTop();
    void RemoveWallLeft();
    void RemoveWallTop();
    void RemoveWallRight();
    void RemoveWallBottom();

    void SetCorner0();
    void SetCorner270();
    void SetCorner180();
    void SetCorner90();
    void RemoveCorners();

private:
    void SetPiece(TileWall*& slot, TileWall* piece, float angle);
    void SetPiece(TileCorner*& slot, float angle);
    static void RemovePiece(TileWall*& slot);
    static void RemovePiece(TileCorner*& slot);

    // The floor's model is the segment's, freed with it like the pieces' models.
    LoadedModel floorModel;
};
