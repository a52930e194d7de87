// The level's corridors, the walls between corridors and rooms, corner pieces
// and the outer walls.
#include "Level.h"

// Finds the room directly beside the cell on each side, using rooms with inclusive left, right,
// top and bottom bounds. Example: for cell (3, 5), a room with left 4, top 2 and bottom 6 becomes
// right, since 4 == 3 + 1 and row 5 lies within 2..6. All four outputs are reset first. When
// several rooms match one side, the last one in the list wins.
void Level::FindAdjacentRooms(int x, int y, LevelRoom*& left, LevelRoom*& top, LevelRoom*& right,
                              LevelRoom*& bottom) const
{
    left = nullptr;
    top = nullptr;
    right = nullptr;
    bottom = nullptr;
    for (std::uint32_t index = 0; index < this->rooms.count; ++index)
    {
        LevelRoom* room = this->rooms.buffer[index];
        bool withinRows = room->top <= y && y <= room->bottom;
        if (room->left == x + 1 && withinRows)
            right = room;
        else if (room->right + 1 == x && withinRows)
            left = room;

        bool withinColumns = room->left <= x && x <= room->right;
        if (room->top == y + 1 && withinColumns)
            bottom = room;
        else if (room->bottom + 1 == y && withinColumns)
            top = room;
    }
}

// Visits every grid cell, column by column. A cell missing from the grid becomes a new corridor
// segment. Each cell gets a wall on every side that faces a room. It also gets corner pieces where
// a diagonal neighbour's walls meet, and where the outer wall ends beside the entrance or exit.
void Level::FillCorridors()
{
    for (int x = 0; x < this->width; ++x)
    {
        for (int y = 0; y < this->height; ++y)
        {
            LevelCell* cell = Find(x, y);
            if (cell == nullptr)
            {
                cell = CreateSegment(x, y);
                AddCell(cell);
                // The cell is looked up again after AddCell and skipped if Find still gives null,
                // so the later steps only work on what the grid holds.
                cell = Find(x, y);
                if (cell == nullptr)
                    continue;
            }

            LevelRoom* roomLeft = nullptr;
            LevelRoom* roomTop = nullptr;
            LevelRoom* roomRight = nullptr;
            LevelRoom* roomBottom = nullptr;
            FindAdjacentRooms(x, y, roomLeft, roomTop, roomRight, roomBottom);
            // The wall goes on this cell's side facing the room. This is why a room's neighbours,
            // and not the room itself, carry the border between them.
            if (roomLeft != nullptr)
                cell->SetWallLeft();
            if (roomTop != nullptr)
                cell->SetWallTop();
            if (roomRight != nullptr)
                cell->SetWallRight();
            if (roomBottom != nullptr)
                cell->SetWallBottom();

            // Convex corners where the walls of a diagonal neighbour meet.
            const LevelCell* topLeft = Find(x - 1, y - 1);
            const LevelCell* bottomLeft = Find(x - 1, y + 1);
            const LevelCell* bottomRight = Find(x + 1, y + 1);
            const LevelCell* topRight = Find(x + 1, y - 1);
            // Example for corner 0: there is no room to the left or top, and the top-left diagonal
            // cell has both its bottom and right walls. The ends of those two walls then meet at
            // this cell's top-left corner, and the corner piece covers them.
            if (topLeft != nullptr && roomLeft == nullptr && roomTop == nullptr &&
                topLeft->wallBottom != LevelWall_None && topLeft->wallRight != LevelWall_None)
                cell->SetCorner0();
            if (bottomLeft != nullptr && roomLeft == nullptr && roomBottom == nullptr &&
                bottomLeft->wallTop != LevelWall_None && bottomLeft->wallRight != LevelWall_None)
                cell->SetCorner270();
            if (bottomRight != nullptr && roomRight == nullptr && roomBottom == nullptr &&
                bottomRight->wallTop != LevelWall_None && bottomRight->wallLeft != LevelWall_None)
                cell->SetCorner180();
            if (topRight != nullptr && roomRight == nullptr && roomTop == nullptr &&
                topRight->wallBottom != LevelWall_None && topRight->wallLeft != LevelWall_None)
                cell->SetCorner90();

            // The ends of the outer wall beside an opening.
            if (cell == this->entranceInside || cell == this->exitInside)
            {
                // BuildOuterWalls gives the entrance and exit cells no outer wall, so both edges
                // of the opening need an end piece. A cell at x == 0 takes corner 0 at its top and
                // corner 270 at its bottom, unless a room wall already runs along that side.
                if (x == 0)
                {
                    if (roomTop == nullptr)
                        cell->SetCorner0();
                    if (roomBottom == nullptr)
                        cell->SetCorner270();
                }
                else if (x == this->width - 1)
                {
                    if (roomTop == nullptr)
                        cell->SetCorner90();
                    if (roomBottom == nullptr)
                        cell->SetCorner180();
                }
                // The x and y tests are separate ifs, so a cell at a grid corner can get corners
                // from both. Setting the same corner twice only replaces it.
                if (y == 0)
                {
                    if (roomLeft == nullptr)
                        cell->SetCorner0();
                    if (roomRight == nullptr)
                        cell->SetCorner90();
                }
                else if (y == this->height - 1)
                {
                    if (roomLeft == nullptr)
                        cell->SetCorner270();
                    if (roomRight == nullptr)
                        cell->SetCorner180();
                }
            }
        }
    }
}

// Closes the grid's border. Each row gets left and right walls on its first and last column, then
// each column gets top and bottom walls on its first and last row. Cells that already have a wall
// on that side are left alone, and so are the entrance and exit cells. On a grid one cell wide,
// first and last are the same cell, and it gets both walls.
void Level::BuildOuterWalls()
{
    for (int y = 0; y < this->height; ++y)
    {
        LevelCell* first = Find(0, y);
        if (first != nullptr && first != this->entranceInside && first != this->exitInside &&
            first->wallLeft == LevelWall_None)
            first->SetWallLeft();
        LevelCell* last = Find(this->width - 1, y);
        if (last != nullptr && last != this->entranceInside && last != this->exitInside &&
            last->wallRight == LevelWall_None)
            last->SetWallRight();
    }
    for (int x = 0; x < this->width; ++x)
    {
        LevelCell* first = Find(x, 0);
        if (first != nullptr && first != this->entranceInside && first != this->exitInside &&
            first->wallTop == LevelWall_None)
            first->SetWallTop();
        LevelCell* last = Find(x, this->height - 1);
        if (last != nullptr && last != this->entranceInside && last != this->exitInside &&
            last->wallBottom == LevelWall_None)
            last->SetWallBottom();
    }
}
