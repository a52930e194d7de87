#pragma once

#include "LevelCell.h"
#include "LevelPickupChances.h"
#include "LevelPlacements.h"
#include "LevelProperties.h"
#include "LevelQuadtree.h"
#include "LevelRoom.h"

#include <BraxCore/Vector.h>

#include <cstdint>
#include <deque>
#include <vector>

// A level generated at random on a grid of cells: an entrance and an exit on
// the border, strips of rooms growing from the corners along the top and
// bottom rows, corridors in every cell left over, walls, corner pieces, one
// door per room, power switches on room walls, pickups and enemies. All random
// choices come from the level's own state, so a seed replays its level.
//
// Generation decides cells and placements only; building the level's scene
// nodes and spawning its objects work from the result.
class Level
{
public:
    Level();
    ~Level();

    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    // Builds a new level, seeded from the current time.
    void Generate(const LevelProperties& properties, const LevelPickupChances& chances);

    // Builds the level of the given seed (0 stands for 12345, as a time of 0 does).
    void Generate(const LevelProperties& properties, const LevelPickupChances& chances, std::int32_t seed);

    // Deletes everything of the current level.
    void Clear();

    // Clears the level and starts an empty grid: the first steps of every generation.
    void Begin(int width, int height);

    LevelCell* Find(int x, int y) const;
    bool IsFree(int x, int y) const;

    // Row searches, stepping by dir (+1 or -1) within the grid's columns.
    bool FindFreeCellInRow(int x, int y, int dir, int& cell) const;
    LevelCell* FindSegmentInRow(int x, int y, int dir) const;
    // Walks rows from y0 towards yTarget (included) while the columns x1..x2 are
    // free; lastFree is the last free row.
    bool FindFreeRows(int y0, int x1, int x2, int yTarget, int& lastFree) const;

    // Places an opening on a random border cell at least three cells from a
    // corner; returns the walled alcove beyond the border, sets the inside cell.
    LevelCell* PlaceOpening(LevelCell*& inside);
    void CreateRoomStrip(int x0, int y0, int dir);
    void SplitRoomStrip(int left, int top, int right, int bottom);
    void CreateRoom(int left, int top, int right, int bottom);
    LevelCell* CreateSegment(int x, int y);
    void FillCorridors();
    // The rooms touching the cell from each side, null where none does.
    void FindAdjacentRooms(int x, int y, LevelRoom*& left, LevelRoom*& top, LevelRoom*& right, LevelRoom*& bottom) const;
    void BuildOuterWalls();

    void PlaceDoors();
    void PlaceRoomDoor(int roomIndex);
    void PlaceDoorLeft(int x, int y, int roomIndex, bool mended = false);
    void PlaceDoorTop(int x, int y, int roomIndex, bool mended = false);
    // Whether a side of the room has a door; a side on the grid's border never has.
    bool HasDoorOnLeft(const LevelRoom* room) const;
    bool HasDoorOnTop(const LevelRoom* room) const;
    bool HasDoorOnRight(const LevelRoom* room) const;
    bool HasDoorOnBottom(const LevelRoom* room) const;

    // The cells reachable from the entrance's inside cell without passing a
    // solid wall, indexed y x width + x.
    std::vector<bool> FindReachableCells() const;
    // Opens a door from every room that cannot be reached onto a reachable
    // neighbour, without drawing random numbers; a connected level is unchanged.
    void MendUnreachableRooms();

    void PlaceSwitches();
    void PlaceSwitch(int x, int y, float angle);
    void PlacePickups(const LevelPickupChances& chances);
    void PlaceEnemies(int min, int max);

    std::int32_t seed;
    LevelQuadtree* quadtree;
    int width;
    int height;
    BraxCore::Vector<LevelRoom*> rooms;
    LevelCell* entranceOutside;
    LevelCell* exitOutside;
    LevelCell* entranceInside;
    LevelCell* exitInside;

    std::vector<LevelDoor> doors;
    std::vector<LevelSwitch> switches;
    std::vector<LevelPickup> pickups;
    std::vector<LevelEnemy> enemies;

    // Whether Generate mends enclosed rooms (tests turn it off to compare).
    bool mendUnreachableRooms;

private:
    // The last level's tree, emptied, kept for a next level of the same size:
    // a level's tree has some hundreds of nodes.
    LevelQuadtree* spareQuadtree;

    // Every cell of the level, the two beyond the border included, in the
    // first cellsInUse places; a deque keeps them where they are while more
    // are made, and its places are reused by the next level.
    std::deque<LevelCell> cellStore;
    size_t cellsInUse;

    void AddCell(LevelCell* cell);
    bool IsWithinGrid(const LevelRoom* room) const;
    bool RoomQualifiesForSwitch(const LevelRoom* room) const;
};
