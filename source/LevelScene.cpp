/*
 * Turns a generated Level into scene segments. CreateSegment copies one cell's walls, doors and
 * corners onto a new LevelSegment. Build makes one segment for each outside alcove and each stored
 * grid cell, adding its node to the scene. Find and GetSegmentCount read the row-major grid that
 * Build fills. The LevelScene deletes its segments in Clear, which Build runs first, so a rebuild
 * keeps no segment of the earlier level.
 */
#include "LevelScene.h"


#include <BraxEngine/Scene.h>

LevelSegment* LevelScene::CreateSegment(const LevelCell& cell)
{
    auto* segment = new LevelSegment(cell.x, cell.y);
    // Left and top slots may hold either a door or a solid wall, and each maps to its own segment
    // setter.
    if (cell.wallLeft == LevelWall_Door)
        segment->SetDoorLeft();
    else if (cell.wallLeft == LevelWall_Solid)
        segment->SetWallLeft();
    if (cell.wallTop == LevelWall_Door)
        segment->SetDoorTop();
    else if (cell.wallTop == LevelWall_Solid)
        segment->SetWallTop();
    // Doors never stand on the right or bottom: the neighbour holds them.
    if (cell.wallRight != LevelWall_None)
        segment->SetWallRight();
    // Any non-empty bottom slot becomes a wall, as doors never stand there.
    if (cell.wallBottom != LevelWall_None)
        segment->SetWallBottom();
    if (cell.corner0)
        segment->SetCorner0();
    if (cell.corner270)
        segment->SetCorner270();
    if (cell.corner180)
        segment->SetCorner180();
    if (cell.corner90)
        segment->SetCorner90();
    return segment;
}

void LevelScene::Build(const Level& level, BraxEngine::Scene& scene)
{
    Clear();
    this->width = level.width;
    this->height = level.height;
    // Each segment is complete before it joins the scene, so its bodies enter
    // the physics world once.
    if (level.entranceOutside != nullptr)
    {
        this->entranceOutside = CreateSegment(*level.entranceOutside);
        scene.AddSceneNode(this->entranceOutside->node);
    }
    if (level.exitOutside != nullptr)
    {
        this->exitOutside = CreateSegment(*level.exitOutside);
        scene.AddSceneNode(this->exitOutside->node);
    }
    // The grid is indexed y times width plus x and starts all null, so a cell the level lacks
    // leaves a hole that Find returns as null.
    this->grid.assign(static_cast<size_t>(this->width) * static_cast<size_t>(this->height), nullptr);
    for (int y = 0; y < this->height; ++y)
    {
        for (int x = 0; x < this->width; ++x)
        {
            const LevelCell* cell = level.Find(x, y);
            // Level::Find gives null for a cell it never stored, and no segment is made for it.
            if (cell == nullptr)
                continue;
            LevelSegment* segment = CreateSegment(*cell);
            this->grid[static_cast<size_t>(y) * this->width + x] = segment;
            scene.AddSceneNode(segment->node);
        }
    }
}

void LevelScene::Clear()
{
    delete this->entranceOutside;
    this->entranceOutside = nullptr;
    delete this->exitOutside;
    this->exitOutside = nullptr;
    for (LevelSegment* segment : this->grid)
        delete segment;
    this->grid.clear();
    this->width = 0;
    this->height = 0;
}

LevelSegment* LevelScene::Find(int x, int y) const
{
    if (x < 0 || y < 0 || x >= this->width || y >= this->height)
        return nullptr;
    return this->grid[static_cast<size_t>(y) * this->width + x];
}

size_t LevelScene::GetSegmentCount() const
{
    // The outside alcoves count alongside the grid. With both alcoves present and a full 10 by 8
    // grid, the count is 82.
    size_t count = (this->entranceOutside != nullptr) + (this->exitOutside != nullptr);
    for (const LevelSegment* segment : this->grid)
        count += segment != nullptr;
    return count;
}
