#pragma once

#include "CellRotation.h"
#include "Level.h"
#include "LevelSegment.h"
#include "Switch.h"

#include <cstddef>
#include <vector>

namespace BraxEngine
{
    class Scene;
}

// The scene side of a generated level: one segment per cell of the grid and
// one for each cell beyond the entrance and the exit, in the scene, with the
// level's switches hung on them and its pickups and enemies spawned. The
// segments are owned here; the spawned objects belong to whoever spawned them
// (the world).
class LevelScene
{
public:
    LevelScene() = default;
    LevelScene(const LevelScene&) = delete;
    LevelScene& operator=(const LevelScene&) = delete;
    ~LevelScene() { Clear(); }

    // Replaces the segments of a previous build by those of the level and adds
    // them to the scene.
    void Build(const Level& level, BraxEngine::Scene& scene);

    // Asks the spawner (the world, or anything with its calls: CreateSwitch,
    // the six Spawn...Pickup calls and SpawnEnemy) for the level's switches,
    // pickups and enemies, in the order the level placed them. Each switch is
    // turned to its wall and hung on its segment; pickups drop from 3 above
    // the floor, enemies start 3.5 above it, at the middle of their cells.
    template <typename Spawner>
    void PlaceObjects(const Level& level, Spawner& spawner);

    // Deletes every segment with its pieces (they leave the scene); switches
    // hung on them come off and stay with their owner.
    void Clear();

    // The segment of a grid cell, null outside the grid.
    LevelSegment* Find(int x, int y) const;

    // Counts the segments; the two beyond the border are included.
    size_t GetSegmentCount() const;

    LevelSegment* entranceOutside = nullptr;
    LevelSegment* exitOutside = nullptr;
    // The grid's segments, row after row.
    std::vector<LevelSegment*> grid;
    int width = 0;
    int height = 0;

    static LevelSegment* CreateSegment(const LevelCell& cell);

private:
    static glm::vec3 CellPoint(int x, float height, int y)
    {
        return glm::vec3(8.0f * static_cast<float>(x), height, 8.0f * static_cast<float>(y));
    }
};

template <typename Spawner>
void LevelScene::PlaceObjects(const Level& level, Spawner& spawner)
{
    for (const LevelSwitch& placement : level.switches)
    {
        LevelSegment* segment = Find(placement.x, placement.y);
        if (segment == nullptr)
            continue;
        Switch* powerSwitch = spawner.CreateSwitch();
        if (powerSwitch == nullptr)
            continue;
        powerSwitch->GetSceneNode().SetOrientation(CellRotation(placement.angle));
        segment->node.AttachChild(powerSwitch->GetSceneNode());
    }
    for (const LevelPickup& placement : level.pickups)
    {
        const glm::vec3 position = CellPoint(placement.x, 3.0f, placement.y);
        switch (placement.kind)
        {
        case LevelPickup_Health: spawner.SpawnHealthPickup(position); break;
        case LevelPickup_GlowStick: spawner.SpawnGlowStickPickup(position); break;
        case LevelPickup_PistolAmmo: spawner.SpawnPistolAmmoPickup(position); break;
        case LevelPickup_ARAmmo: spawner.SpawnARAmmoPickup(position); break;
        case LevelPickup_Pistol: spawner.SpawnPistolPickup(position); break;
        case LevelPickup_AR: spawner.SpawnARPickup(position); break;
        default: break;
        }
    }
    for (const LevelEnemy& placement : level.enemies)
        spawner.SpawnEnemy(CellPoint(placement.x, 3.5f, placement.y));
}
