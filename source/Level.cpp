/*
 * Builds a level on a width-by-height grid of cells held in a quadtree, which answers which cell,
 * if any, sits at a coordinate. Generate clears the last level and places the entrance and exit on
 * the edges. It then carves room strips along the top and bottom rows from the four corners. The
 * corridor, wall, door, optional mending, switch, pickup and enemy steps follow in that order.
 * Cells come from a store reused between levels, and a cleared quadtree is kept as a spare for a
 * same-sized next level.
 */
#include "Level.h"

#include "Random.h"

#include <BraxCore/Assert.h>

#include <algorithm>
#include <cstdlib>

Level::Level()
    : seed(0), quadtree(nullptr), width(0), height(0),
      entranceOutside(nullptr), exitOutside(nullptr), entranceInside(nullptr), exitInside(nullptr),
      mendUnreachableRooms(true), spareQuadtree(nullptr), cellsInUse(0)
{
}

Level::~Level()
{
    // Clear hands the quadtree to the spare slot, so deleting the spare frees both.
    Clear();
    delete this->spareQuadtree;
}

void Level::Generate(const LevelProperties& properties, const LevelPickupChances& chances)
{
    Generate(properties, chances, RandomTimeSeed());
}

void Level::Generate(const LevelProperties& properties, const LevelPickupChances& chances, std::int32_t seed)
{
    BRAXCORE_ASSERT(properties.width >= 8);
    BRAXCORE_ASSERT(properties.height >= 8);
    Begin(properties.width, properties.height);
    // A zero seed is replaced by a fixed nonzero one.
    this->seed = seed != 0 ? seed : 12345;

    // The openings come first, so the room strips stop at their inside cells.
    this->entranceOutside = PlaceOpening(this->entranceInside);
    this->exitOutside = PlaceOpening(this->exitInside);

    // Strips run along the top row and the bottom row, one from the left going right and one from
    // the right going left; each fills free cells until it meets one already taken.
    CreateRoomStrip(0, 0, +1);
    CreateRoomStrip(this->width - 1, 0, -1);
    CreateRoomStrip(0, this->height - 1, +1);
    CreateRoomStrip(this->width - 1, this->height - 1, -1);

    FillCorridors();
    BuildOuterWalls();
    PlaceDoors();
    // Before the switches, so that none hangs where a mended door opens.
    if (this->mendUnreachableRooms)
        MendUnreachableRooms();
    PlaceSwitches();
    PlacePickups(chances);
    PlaceEnemies(properties.minEnemies, properties.maxEnemies);
}

void Level::Clear()
{
    for (std::uint32_t index = 0; index < this->rooms.count; ++index)
        delete this->rooms.buffer[index];
    this->rooms.count = 0;

    this->entranceOutside = nullptr;
    this->exitOutside = nullptr;
    this->entranceInside = nullptr;
    this->exitInside = nullptr;

    // The quadtree is kept, emptied, as the one spare for a same-sized next level; an older spare
    // is deleted.
    if (this->quadtree != nullptr)
    {
        this->quadtree->ClearItems();
        delete this->spareQuadtree;
        this->spareQuadtree = this->quadtree;
        this->quadtree = nullptr;
    }
    this->cellsInUse = 0;
    this->width = 0;
    this->height = 0;

    this->doors.clear();
    this->switches.clear();
    this->pickups.clear();
    this->enemies.clear();
}

void Level::Begin(int width, int height)
{
    Clear();
    // One cell more than the grid each way, as the openings' searches expect.
    if (this->spareQuadtree != nullptr && this->spareQuadtree->right == width && this->spareQuadtree->bottom == height)
    {
        this->quadtree = this->spareQuadtree;
        this->spareQuadtree = nullptr;
    }
    else
    {
        this->quadtree = new LevelQuadtree(0, 0, width, height);
    }
    this->width = width;
    this->height = height;
}

LevelCell* Level::Find(int x, int y) const
{
    return this->quadtree != nullptr ? this->quadtree->Find(x, y) : nullptr;
}

bool Level::IsFree(int x, int y) const
{
    // The same answer as IsEmpty over the one cell, along a single path.
    return Find(x, y) == nullptr;
}

void Level::AddCell(LevelCell* cell)
{
    BRAXCORE_ASSERT(cell != nullptr);
    if (this->quadtree != nullptr)
        this->quadtree->Insert(cell, cell->x, cell->y);
}

LevelCell* Level::CreateSegment(int x, int y)
{
    // Slots before cellsInUse are live; later ones are leftovers of an earlier level and are
    // overwritten before the store grows. After a 500-cell level, the next level's first 500 cells
    // reuse those slots.
    if (this->cellsInUse == this->cellStore.size())
        this->cellStore.emplace_back(x, y);
    else
        this->cellStore[this->cellsInUse] = LevelCell(x, y);
    return &this->cellStore[this->cellsInUse++];
}

bool Level::FindFreeCellInRow(int x, int y, int dir, int& cell) const
{
    // A zero step would never end the loop, and a start left of the grid finds nothing.
    if (dir == 0 || x < 0)
        return false;
    for (; x >= 0 && x < this->width; x += dir)
    {
        if (IsFree(x, y))
        {
            cell = x;
            return true;
        }
    }
    return false;
}

LevelCell* Level::FindSegmentInRow(int x, int y, int dir) const
{
    if (dir == 0)
        return nullptr;
    for (; x >= 0 && x < this->width; x += dir)
    {
        LevelCell* cell = Find(x, y);
        if (cell != nullptr)
            return cell;
    }
    return nullptr;
}

// Walks rows from y0 towards yTarget, stopping at yTarget or at the first row with a taken cell
// across x1..x2. From y0 0 to yTarget 4 with row 3 blocked, lastFree is 2 and the result true;
// with row 0 blocked, the result is false and lastFree is untouched.
bool Level::FindFreeRows(int y0, int x1, int x2, int yTarget, int& lastFree) const
{
    int step = y0 < yTarget ? 1 : -1;
    int first = std::min(x1, x2);
    int last = std::max(x1, x2);
    bool found = false;
    for (int y = y0;; y += step)
    {
        for (int x = first; x <= last; ++x)
        {
            if (!IsFree(x, y))
                return found;
        }
        lastFree = y;
        found = true;
        if (y == yTarget)
            return found;
    }
}

LevelCell* Level::PlaceOpening(LevelCell*& inside)
{
    int side = 0;
    int x = 0;
    int y = 0;
    do
    {
        // Side 0 is the left edge, 1 the top, 2 the right and anything else the bottom. The
        // position keeps clear of the corners, and the draw repeats until the cell is free, so the
        // exit never takes the entrance's cell.
        side = static_cast<int>(4.0f * Random(this->seed));
        switch (side)
        {
        case 0:
            x = 0;
            y = RandomInt(this->seed, 3, this->height - 3);
            break;
        case 1:
            y = 0;
            x = RandomInt(this->seed, 3, this->width - 3);
            break;
        case 2:
            x = this->width - 1;
            y = RandomInt(this->seed, 3, this->height - 3);
            break;
        default:
            y = this->height - 1;
            x = RandomInt(this->seed, 3, this->width - 3);
            break;
        }
    } while (!IsFree(x, y));

    static const int outsideX[4] = { -1, 0, 1, 0 };
    static const int outsideY[4] = { 0, -1, 0, 1 };
    // The alcove lies one cell beyond the chosen edge (side 0 puts it at x -1) and is never added
    // to the quadtree; only the inside cell counts as taken.
    LevelCell* outside = CreateSegment(x + outsideX[side], y + outsideY[side]);
    outside->SetWallLeft();
    outside->SetWallTop();
    outside->SetWallRight();
    outside->SetWallBottom();
    // The alcove opens towards the grid.
    switch (side)
    {
    case 0: outside->RemoveWallRight(); break;
    case 1: outside->RemoveWallBottom(); break;
    case 2: outside->RemoveWallLeft(); break;
    default: outside->RemoveWallTop(); break;
    }

    inside = CreateSegment(x, y);
    AddCell(inside);
    return outside;
}

void Level::CreateRoomStrip(int x0, int y0, int dir)
{
    int rowDir = y0 == 0 ? 1 : -1;
    int x = 0;
    if (!FindFreeCellInRow(x0, y0, dir, x))
        return;

    int length = 0;
    // The run ends at the first taken cell or at the grid's edge. From x 3 going right to a taken
    // cell at 12 gives 9; from x 19 going left with none on a 20-wide grid gives 20.
    LevelCell* stop = FindSegmentInRow(x, y0, dir);
    if (stop != nullptr)
        length = std::abs(stop->x - x);
    else
        length = dir > 0 ? this->width - x : x + 1;

    // A run of 20 split into 3 averages 6, so the first two rectangles draw widths 5 to 7 and the
    // last takes what remains; the strip ends once the earlier ones have used it all.
    int parts = RandomInt(this->seed, 1, std::max(length / 4, 1));
    int average = length / parts;
    int widthMin = std::max(average - 1, 3);
    int widthMax = std::max(average + 1, 3);

    int remaining = length;
    for (int part = 0; part < parts; ++part)
    {
        int w = part == parts - 1 ? remaining : RandomInt(this->seed, widthMin, widthMax);
        // Wide grids can draw rectangles wider than the strip's free run before
        // the last one; a rectangle never reaches past the run.
        w = std::min(w, remaining);
        if (w < 1)
            return;
        int depth = RandomInt(this->seed, 3, std::max(this->height / 2, 3));
        int xEnd = x + dir * w;
        int lastColumn = xEnd - dir;

        int lastFree = y0;
        if (!FindFreeRows(y0, x, lastColumn, y0 + (depth - 1) * rowDir, lastFree))
            return;
        // With depth 5 from y0 0 and all five rows free, lastFree is 4 and rows is 4, giving rows
        // 0 to 3. With only row 0 free, rows is 0 and the strip ends.
        int rows = std::abs(lastFree - y0);
        if (rows < 1)
            return;
        // One row fewer than were free: a free row stays between the rectangle
        // and whatever stopped it.
        int yEnd = y0 + (rows - 1) * rowDir;
        // Sorts the corners, since a strip running left or upward has its start on the right or at
        // the bottom.
        SplitRoomStrip(std::min(x, lastColumn), std::min(y0, yEnd), std::max(x, lastColumn), std::max(y0, yEnd));

        remaining -= w;
        x = xEnd;
    }
}

void Level::SplitRoomStrip(int left, int top, int right, int bottom)
{
    int stripWidth = right - left + 1;
    int stripDepth = bottom - top + 1;
    int columns = RandomInt(this->seed, 1, std::max(stripWidth / 2, 1));
    // Integer division can leave the rightmost cells without a room: a width of 7 in 2 columns of
    // 3 covers only 6.
    int columnWidth = std::max(stripWidth / columns, 1);

    int columnLeft = left;
    for (int column = 0; column < columns; ++column, columnLeft += columnWidth)
    {
        // Each column draws its own room count, so room rows need not line up between columns.
        int roomsInColumn = RandomInt(this->seed, 1, std::max(stripDepth / 2, 1));
        int rowHeight = std::max(stripDepth / roomsInColumn, 1);
        int roomTop = top;
        for (int room = 0; room < roomsInColumn; ++room, roomTop += rowHeight)
            CreateRoom(columnLeft, roomTop, std::min(right, columnLeft + columnWidth - 1),
                       std::min(bottom, roomTop + rowHeight - 1));
    }
}

void Level::CreateRoom(int left, int top, int right, int bottom)
{
    BRAXCORE_ASSERT(left <= right);
    BRAXCORE_ASSERT(top <= bottom);
    // Only cells on the rectangle's border get walls, on the outer side; inner cells have none.
    for (int y = top; y <= bottom; ++y)
    {
        for (int x = left; x <= right; ++x)
        {
            LevelCell* segment = CreateSegment(x, y);
            BRAXCORE_ASSERT(segment);
            if (y == top)
                segment->SetWallTop();
            if (y == bottom)
                segment->SetWallBottom();
            if (x == left)
                segment->SetWallLeft();
            if (x == right)
                segment->SetWallRight();
            AddCell(segment);
        }
    }
    this->rooms.PushBack(new LevelRoom{ left, top, right, bottom });
}
