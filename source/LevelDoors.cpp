// Doors: one per room, the tests for a door on a room's side, and the mend
// that opens enclosed rooms.
#include "Level.h"

#include "Random.h"

#include <BraxCore/Assert.h>


// A room counts as within the grid when its inclusive rectangle is well ordered and lies inside
// columns 0..width-1 and rows 0..height-1. The door tests and the mend skip any other room.
bool Level::IsWithinGrid(const LevelRoom* room) const
{
    return room->left >= 0 && room->right < this->width && room->left <= room->right && room->top >= 0 &&
           room->bottom < this->height && room->top <= room->bottom;
}

// A side on the grid's border has no door: a room side is there when it lies
// in the first or last row or column that it faces.
bool Level::HasDoorOnLeft(const LevelRoom* room) const
{
    BRAXCORE_ASSERT(room != nullptr);
    // A room whose left column is 0 faces the border. Otherwise a door on this side may stand in
    // the room's own left slot, or in the right slot of the cell across. For a room with left 5
    // spanning rows 2..4, cells (5,2..4) and (4,2..4) are checked.
    if (room->left <= 0 || !IsWithinGrid(room))
        return false;
    for (int y = room->top; y <= room->bottom; ++y)
    {
        const LevelCell* cell = Find(room->left, y);
        const LevelCell* across = Find(room->left - 1, y);
        if ((cell != nullptr && cell->wallLeft == LevelWall_Door) ||
            (across != nullptr && across->wallRight == LevelWall_Door))
            return true;
    }
    return false;
}

bool Level::HasDoorOnTop(const LevelRoom* room) const
{
    BRAXCORE_ASSERT(room != nullptr);
    if (room->top <= 0 || !IsWithinGrid(room))
        return false;
    for (int x = room->left; x <= room->right; ++x)
    {
        const LevelCell* cell = Find(x, room->top);
        const LevelCell* across = Find(x, room->top - 1);
        if ((cell != nullptr && cell->wallTop == LevelWall_Door) ||
            (across != nullptr && across->wallBottom == LevelWall_Door))
            return true;
    }
    return false;
}

bool Level::HasDoorOnRight(const LevelRoom* room) const
{
    BRAXCORE_ASSERT(room != nullptr);
    // Right mirrors left: in a grid of width 10, a room whose right column is 9 faces the border
    // and has no door there.
    if (room->right >= this->width - 1 || !IsWithinGrid(room))
        return false;
    for (int y = room->top; y <= room->bottom; ++y)
    {
        const LevelCell* cell = Find(room->right, y);
        const LevelCell* across = Find(room->right + 1, y);
        if ((cell != nullptr && cell->wallRight == LevelWall_Door) ||
            (across != nullptr && across->wallLeft == LevelWall_Door))
            return true;
    }
    return false;
}

bool Level::HasDoorOnBottom(const LevelRoom* room) const
{
    BRAXCORE_ASSERT(room != nullptr);
    if (room->bottom >= this->height - 1 || !IsWithinGrid(room))
        return false;
    for (int x = room->left; x <= room->right; ++x)
    {
        const LevelCell* cell = Find(x, room->bottom);
        const LevelCell* across = Find(x, room->bottom + 1);
        if ((cell != nullptr && cell->wallBottom == LevelWall_Door) ||
            (across != nullptr && across->wallTop == LevelWall_Door))
            return true;
    }
    return false;
}

void Level::PlaceDoors()
{
    // Rooms get their doors in list order, and every room that finds a free side draws from the
    // seed. Reordering the rooms therefore changes every later draw of the level.
    for (std::uint32_t index = 0; index < this->rooms.count; ++index)
    {
        BRAXCORE_ASSERT(this->rooms.buffer[index] != nullptr);
        PlaceRoomDoor(static_cast<int>(index));
    }
}

void Level::PlaceRoomDoor(int roomIndex)
{
    const LevelRoom* room = this->rooms.buffer[roomIndex];
    int candidates[4];
    int count = 0;
    // A side is a candidate when it is inside the grid and has no door yet, possibly one a
    // neighbouring room placed earlier in PlaceDoors. A room whose sides are all taken or on the
    // border gets no door of its own.
    if (room->left > 0 && !HasDoorOnLeft(room))
        candidates[count++] = 0;
    if (room->top > 0 && !HasDoorOnTop(room))
        candidates[count++] = 1;
    if (room->right < this->width - 1 && !HasDoorOnRight(room))
        candidates[count++] = 2;
    if (room->bottom < this->height - 1 && !HasDoorOnBottom(room))
        candidates[count++] = 3;
    if (count == 0)
        return;

    // One draw picks the side among the count candidates and a second picks the cell along it. For
    // candidates {1, 3}, a draw of 1 selects candidates[1], which is 3, the bottom side.
    switch (candidates[RandomInt(this->seed, 0, count - 1)])
    {
    case 0:
        PlaceDoorLeft(room->left, RandomInt(this->seed, room->top, room->bottom), roomIndex);
        break;
    case 1:
        PlaceDoorTop(RandomInt(this->seed, room->left, room->right), room->top, roomIndex);
        break;
    case 2:
        // A right-side door sits in the left slot of the cell one column past the room, because
        // doors stand only in left and top slots. A room with right 3 puts it at column 4.
        PlaceDoorLeft(room->right + 1, RandomInt(this->seed, room->top, room->bottom), roomIndex);
        break;
    default:
        // In the same way, a bottom door goes in the top slot of the row below the room.
        PlaceDoorTop(RandomInt(this->seed, room->left, room->right), room->bottom + 1, roomIndex);
        break;
    }
}

void Level::PlaceDoorLeft(int x, int y, int roomIndex, bool mended)
{
    // The neighbour's facing wall is removed so that the door is the only piece between the two
    // cells. A cell in column 0 has no neighbour inside the grid.
    if (x > 0)
    {
        LevelCell* neighbour = Find(x - 1, y);
        if (neighbour != nullptr)
            neighbour->RemoveWallRight();
    }
    LevelCell* cell = Find(x, y);
    if (cell == nullptr)
        return;
    cell->SetDoorLeft();
    // The door is recorded with the room that asked for it and with whether the mend opened it.
    this->doors.push_back(LevelDoor{ x, y, false, roomIndex, mended });
}

void Level::PlaceDoorTop(int x, int y, int roomIndex, bool mended)
{
    if (y > 0)
    {
        LevelCell* neighbour = Find(x, y - 1);
        if (neighbour != nullptr)
            neighbour->RemoveWallBottom();
    }
    LevelCell* cell = Find(x, y);
    if (cell == nullptr)
        return;
    cell->SetDoorTop();
    this->doors.push_back(LevelDoor{ x, y, true, roomIndex, mended });
}

std::vector<bool> Level::FindReachableCells() const
{
    // One flag per grid cell, in row-major order. When there is no entrance inside the grid, every
    // flag stays false, and the mend then finds nothing reachable and opens nothing.
    std::vector<bool> reached(static_cast<size_t>(this->width) * static_cast<size_t>(this->height), false);
    const LevelCell* entrance = this->entranceInside;
    if (entrance == nullptr || entrance->x < 0 || entrance->y < 0 || entrance->x >= this->width ||
        entrance->y >= this->height)
        return reached;

    // A solid piece in either cell's slot closes the edge between them; a door
    // or two empty slots leave it open.
    // Each cell joins the queue at most once.
    std::vector<const LevelCell*> queue;
    queue.reserve(reached.size());
    // A cell is marked when it is queued, not when it is visited, so no cell is queued twice and
    // the queue never outgrows its reserve.
    reached[this->entranceInside->y * this->width + this->entranceInside->x] = true;
    queue.push_back(this->entranceInside);
    for (size_t next = 0; next < queue.size(); ++next)
    {
        const LevelCell* cell = queue[next];
        // Each step names the current cell's slot facing the neighbour and the neighbour's slot
        // facing back. Moving left, these are the current cell's wallLeft and the neighbour's
        // wallRight.
        struct Step { int dx; int dy; int LevelCell::*out; int LevelCell::*in; };
        static const Step steps[4] = {
            { -1, 0, &LevelCell::wallLeft, &LevelCell::wallRight },
            { 0, -1, &LevelCell::wallTop, &LevelCell::wallBottom },
            { 1, 0, &LevelCell::wallRight, &LevelCell::wallLeft },
            { 0, 1, &LevelCell::wallBottom, &LevelCell::wallTop },
        };
        for (const Step& step : steps)
        {
            int x = cell->x + step.dx;
            int y = cell->y + step.dy;
            if (x < 0 || y < 0 || x >= this->width || y >= this->height || reached[y * this->width + x])
                continue;
            const LevelCell* neighbour = Find(x, y);
            // A door has value 2, not Solid, so the walk passes through it. A missing neighbour
            // cell blocks the walk.
            if (neighbour == nullptr || cell->*step.out == LevelWall_Solid || neighbour->*step.in == LevelWall_Solid)
                continue;
            reached[y * this->width + x] = true;
            queue.push_back(neighbour);
        }
    }
    return reached;
}

void Level::MendUnreachableRooms()
{
    // Each pass opens one door from the first enclosed room that borders the
    // reachable part, in room order and along its sides left, top, right,
    // bottom; a door can join further pockets, so reachability is found anew.
    for (;;)
    {
        // Reachability is recomputed after every single door, so a door that joins several
        // enclosed rooms at once spares them doors of their own.
        std::vector<bool> reached = FindReachableCells();
        auto isReached = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < this->width && y < this->height && reached[y * this->width + x];
        };

        bool opened = false;
        for (std::uint32_t index = 0; index < this->rooms.count && !opened; ++index)
        {
            const LevelRoom* room = this->rooms.buffer[index];
            // A room counts as reached when its top-left cell is reached.
            if (!IsWithinGrid(room) || isReached(room->left, room->top))
                continue;
            int roomIndex = static_cast<int>(index);
            for (int y = room->top; y <= room->bottom && !opened; ++y)
            {
                // The first reached neighbour found gets the door. The scans run along the left
                // side top to bottom, then the top, right and bottom sides. They draw no random
                // numbers, so mending leaves the seed's later draws unchanged.
                if (room->left > 0 && isReached(room->left - 1, y))
                {
                    PlaceDoorLeft(room->left, y, roomIndex, true);
                    opened = true;
                }
            }
            for (int x = room->left; x <= room->right && !opened; ++x)
            {
                if (room->top > 0 && isReached(x, room->top - 1))
                {
                    PlaceDoorTop(x, room->top, roomIndex, true);
                    opened = true;
                }
            }
            for (int y = room->top; y <= room->bottom && !opened; ++y)
            {
                if (room->right < this->width - 1 && isReached(room->right + 1, y))
                {
                    PlaceDoorLeft(room->right + 1, y, roomIndex, true);
                    opened = true;
                }
            }
            for (int x = room->left; x <= room->right && !opened; ++x)
            {
                if (room->bottom < this->height - 1 && isReached(x, room->bottom + 1))
                {
                    PlaceDoorTop(x, room->bottom + 1, roomIndex, true);
                    opened = true;
                }
            }
        }
        // The loop ends on the first pass that opens nothing. At that point every enclosed room
        // either is reached or borders no reached cell.
        if (!opened)
            return;
    }
}
