#pragma once

#include <cstddef>
#include <vector>

class Level;
struct LevelCell;
class LevelSegment;
class LevelSpawner;

namespace BraxEngine
{
    class Scene;
}

// The scene side of a generated level: one segment per cell of the grid and
// one for each cell beyond the entrance and the exit, in the scene, with the
// level's switches hung on them and its pickups and enemies spawned. The
// segments are owned here; the spawned objects belong to the spawner.
class LevelScene
{
public:
    LevelScene() = default;
    LevelScene(const LevelScene&) = delete;
    LevelScene& operator=(const LevelScene&) = delete;
    ~LevelScene() { Clear(); }

    // Replaces the segments of a previous build by those of the level, adds
    // them to the scene, then asks the spawner (when given) for the switches,
    // the pickups and the enemies in the order the level placed them.
    void Build(const Level& level, BraxEngine::Scene& scene, LevelSpawner* spawner);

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
};
