#pragma once

// What stands in a side slot of a cell; the numbers are the wall pieces' kinds.
enum LevelWallKind
{
    LevelWall_None = 0,
    LevelWall_Solid = 1,
    LevelWall_Door = 2
};

// One generated cell of a level: which pieces stand on its four sides and at
// its four corners. Generation only decides these; a level segment with its
// nodes, models and bodies is built from each cell afterwards. Cell (x, y)
// stands at world (8x, 0, 8y); top is -z, right is +x.
struct LevelCell
{
    LevelCell(int x, int y)
        : x(x), y(y),
          wallLeft(LevelWall_None), wallTop(LevelWall_None), wallRight(LevelWall_None), wallBottom(LevelWall_None),
          corner0(false), corner270(false), corner180(false), corner90(false)
    {
    }

    void SetWallLeft() { this->wallLeft = LevelWall_Solid; }
    void SetWallTop() { this->wallTop = LevelWall_Solid; }
    void SetWallRight() { this->wallRight = LevelWall_Solid; }
    void SetWallBottom() { this->wallBottom = LevelWall_Solid; }

    // Doors stand only in the left and top slots: a door on a room's right or
    // bottom side belongs to the neighbouring cell.
    void SetDoorLeft() { this->wallLeft = LevelWall_Door; }
    void SetDoorTop() { this->wallTop = LevelWall_Door; }

    void RemoveWallLeft() { this->wallLeft = LevelWall_None; }
    void RemoveWallTop() { this->wallTop = LevelWall_None; }
    void RemoveWallRight() { this->wallRight = LevelWall_None; }
    void RemoveWallBottom() { this->wallBottom = LevelWall_None; }

    void SetCorner0() { this->corner0 = true; }
    void SetCorner270() { this->corner270 = true; }
    void SetCorner180() { this->corner180 = true; }
    void SetCorner90() { this->corner90 = true; }

    int x;
    int y;
    int wallLeft;      // LevelWallKind, angle 270
    int wallTop;       // angle 0
    int wallRight;     // angle 90
    int wallBottom;    // angle 180
    bool corner0;      // top-left
    bool corner270;    // bottom-left
    bool corner180;    // bottom-right
    bool corner90;     // top-right
};
