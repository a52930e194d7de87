#pragma once

// What a generated level asks the world to create, in the order generation
// decided it. Cells are grid coordinates; a cell (x, y) lies at world (8x, 0, 8y).

enum LevelPickupKind
{
    LevelPickup_Health = 0,
    LevelPickup_GlowStick = 1,
    LevelPickup_PistolAmmo = 2,
    LevelPickup_ARAmmo = 3,
    LevelPickup_Pistol = 4,
    LevelPickup_AR = 5,
    LevelPickup_KindCount = 6
};

// A door opened in the left or top slot of a cell.
struct LevelDoor
{
    int x;
    int y;
    bool inTopSlot;     // false: the left slot
    int room;           // index of the room that placed it
    bool mended;        // opened so that an enclosed room can be reached
};

// A power switch hung on the wall of a cell's side: angle 270 left, 0 top,
// 90 right, 180 bottom.
struct LevelSwitch
{
    int x;
    int y;
    float angle;
};

// A pickup dropped over the cell, at world (8x, 3, 8y).
struct LevelPickup
{
    int kind;           // LevelPickupKind
    int x;
    int y;
};

// An enemy starting in the cell, at world (8x, 3.5, 8y).
struct LevelEnemy
{
    int x;
    int y;
};
