/*
 * Helpers for the level tests. They turn a generated Level into a text listing everything it
 * decided, and compare two levels field by field without building that text. They also map each
 * grid cell to the room covering it and build pickup chance tables. DescribeLevel and SameLevel
 * walk the same fields in the same order, so a SameLevel mismatch can be shown by printing both
 * DescribeLevel texts.
 */
#pragma once

// Helpers of the level tests: a complete text of a generated level, and the
// room that covers each cell.

#include "Level.h"

#include <sstream>
#include <string>
#include <vector>

// Packs one cell into a token: its position, then its four wall values in left, top, right, bottom
// order, then one letter per corner flag or '-' when clear. For example, a cell at 2,3 with only
// corner0 set ends in "a---"; a null cell prints "none".
inline std::string DescribeCell(const LevelCell* cell)
{
    if (cell == nullptr)
        return "none";
    std::ostringstream text;
    text << cell->x << "," << cell->y << ":" << cell->wallLeft << cell->wallTop << cell->wallRight << cell->wallBottom
         << (cell->corner0 ? "a" : "-") << (cell->corner270 ? "b" : "-") << (cell->corner180 ? "c" : "-")
         << (cell->corner90 ? "d" : "-");
    return text.str();
}

// Everything a level decided, in a fixed order, so that two levels compare as texts.
inline std::string DescribeLevel(const Level& level)
{
    std::ostringstream text;
    text << level.width << "x" << level.height << "\n";
    text << "entrance " << DescribeCell(level.entranceInside) << " " << DescribeCell(level.entranceOutside) << "\n";
    text << "exit " << DescribeCell(level.exitInside) << " " << DescribeCell(level.exitOutside) << "\n";
    // Cells go row by row with x fastest, and every list keeps its stored order, so two levels
    // holding the same doors in a different order give different texts.
    for (int y = 0; y < level.height; ++y)
    {
        for (int x = 0; x < level.width; ++x)
            text << DescribeCell(level.Find(x, y)) << " ";
        text << "\n";
    }
    for (std::uint32_t index = 0; index < level.rooms.count; ++index)
    {
        const LevelRoom* room = level.rooms.buffer[index];
        text << "room " << room->left << "," << room->top << "-" << room->right << "," << room->bottom << "\n";
    }
    for (const LevelDoor& door : level.doors)
        text << "door " << door.x << "," << door.y << (door.inTopSlot ? " top" : " left") << " room " << door.room
             << (door.mended ? " mended" : "") << "\n";
    for (const LevelSwitch& powerSwitch : level.switches)
        text << "switch " << powerSwitch.x << "," << powerSwitch.y << " " << powerSwitch.angle << "\n";
    for (const LevelPickup& pickup : level.pickups)
        text << "pickup " << pickup.kind << " " << pickup.x << "," << pickup.y << "\n";
    for (const LevelEnemy& enemy : level.enemies)
        text << "enemy " << enemy.x << "," << enemy.y << "\n";
    return text.str();
}

// Two null cells are equal and a null cell never equals a real one; otherwise position, all four
// walls and all four corners must match.
inline bool SameCell(const LevelCell* a, const LevelCell* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return a->x == b->x && a->y == b->y && a->wallLeft == b->wallLeft && a->wallTop == b->wallTop &&
           a->wallRight == b->wallRight && a->wallBottom == b->wallBottom && a->corner0 == b->corner0 &&
           a->corner270 == b->corner270 && a->corner180 == b->corner180 && a->corner90 == b->corner90;
}

// What DescribeLevel compares, without building the texts.
inline bool SameLevel(const Level& a, const Level& b)
{
    // Comparing the counts first lets the loops below index b with a's indices without leaving b's
    // range.
    if (a.width != b.width || a.height != b.height || a.rooms.count != b.rooms.count ||
        a.doors.size() != b.doors.size() || a.switches.size() != b.switches.size() ||
        a.pickups.size() != b.pickups.size() || a.enemies.size() != b.enemies.size())
        return false;
    if (!SameCell(a.entranceInside, b.entranceInside) || !SameCell(a.entranceOutside, b.entranceOutside) ||
        !SameCell(a.exitInside, b.exitInside) || !SameCell(a.exitOutside, b.exitOutside))
        return false;
    for (int y = 0; y < a.height; ++y)
    {
        for (int x = 0; x < a.width; ++x)
        {
            if (!SameCell(a.Find(x, y), b.Find(x, y)))
                return false;
        }
    }
    // Rooms match by bounds in list order, so the same rooms listed in another order make the
    // levels differ.
    for (std::uint32_t index = 0; index < a.rooms.count; ++index)
    {
        const LevelRoom* p = a.rooms.buffer[index];
        const LevelRoom* q = b.rooms.buffer[index];
        if (p->left != q->left || p->top != q->top || p->right != q->right || p->bottom != q->bottom)
            return false;
    }
    for (size_t index = 0; index < a.doors.size(); ++index)
    {
        const LevelDoor& p = a.doors[index];
        const LevelDoor& q = b.doors[index];
        if (p.x != q.x || p.y != q.y || p.inTopSlot != q.inTopSlot || p.room != q.room || p.mended != q.mended)
            return false;
    }
    for (size_t index = 0; index < a.switches.size(); ++index)
    {
        const LevelSwitch& p = a.switches[index];
        const LevelSwitch& q = b.switches[index];
        if (p.x != q.x || p.y != q.y || p.angle != q.angle)
            return false;
    }
    for (size_t index = 0; index < a.pickups.size(); ++index)
    {
        const LevelPickup& p = a.pickups[index];
        const LevelPickup& q = b.pickups[index];
        if (p.kind != q.kind || p.x != q.x || p.y != q.y)
            return false;
    }
    for (size_t index = 0; index < a.enemies.size(); ++index)
    {
        if (a.enemies[index].x != b.enemies[index].x || a.enemies[index].y != b.enemies[index].y)
            return false;
    }
    return true;
}

// The index of the room covering each cell (y x width + x), -1 for none; -2
// marks a cell that two rooms cover.
inline std::vector<int> RoomGrid(const Level& level)
{
    // Indexed y * width + x, the same way the property test indexes its per-cell vectors.
    std::vector<int> grid(static_cast<size_t>(level.width * level.height), -1);
    for (std::uint32_t index = 0; index < level.rooms.count; ++index)
    {
        const LevelRoom* room = level.rooms.buffer[index];
        for (int y = room->top; y <= room->bottom; ++y)
        {
            for (int x = room->left; x <= room->right; ++x)
            {
                // Parts of a room lying outside the grid are skipped rather than written out of
                // range.
                if (x < 0 || y < 0 || x >= level.width || y >= level.height)
                    continue;
                int& cell = grid[y * level.width + x];
                // Once marked -2 a cell stays -2. At width 10, rooms 0 and 1 both covering (2,3)
                // turn entry 32 from -1 to 0 and then to -2, and a third room would leave it at
                // -2.
                cell = cell == -1 ? static_cast<int>(index) : -2;
            }
        }
    }
    return grid;
}

// Gives every pickup kind the same chance; the property test uses 0 and 100 as the two extremes.
inline LevelPickupChances UniformChances(int chance)
{
    LevelPickupChances chances;
    for (int& value : chances.chances)
        value = chance;
    return chances;
}

inline LevelPickupChances GameChances()
{
    LevelPickupChances chances;
    // One chance per kind, in kind order; if LevelPickup_KindCount exceeds the listed values, the
    // remaining entries are zero-initialised.
    const int values[LevelPickup_KindCount] = { 10, 10, 10, 10, 1, 5 };
    for (int kind = 0; kind < LevelPickup_KindCount; ++kind)
        chances.chances[kind] = values[kind];
    return chances;
}

// The level settings the property test generates from; it expects 10 by 10 levels with 8 to 12
// enemies. Being a const at namespace scope, each file including this header gets its own copy.
const LevelProperties gameLevel = { 10, 10, 8, 12 };
