#pragma once

#include "LoadedModel.h"

#include <BraxEngine/SceneNode.h>

// A piece on one side of a level cell, built for the top side and turned into
// place. Pieces are static level geometry: walls, floors and switches stop
// what moves, corners only fill the view.
class TileWall
{
public:
    enum Kind
    {
        Solid = 1,
        Door = 2
    };

    BraxEngine::SceneNode node;
    int kind;

    TileWall(const TileWall&) = delete;
    TileWall& operator=(const TileWall&) = delete;
    // Leaves the scene before the model goes, so that nothing draws a deleted model.
    virtual ~TileWall();

    void SetRotation(float angleDegrees);

protected:
    explicit TileWall(int pieceKind);
    // A static body (mass 0) of level geometry with no friction, boxes to follow.
    void AddLevelBody();
    void AddBox(float halfX, float halfY, float halfZ, float offsetX, float offsetY, float offsetZ);

    LoadedModel model;
};

// A solid wall 8 wide, 5 high and 0.25 thick.
class TileWall_Default : public TileWall
{
public:
    TileWall_Default();
};

// A wall with a doorway 2 wide and 3 high in its middle.
class TileWall_Door : public TileWall
{
public:
    TileWall_Door();
};
