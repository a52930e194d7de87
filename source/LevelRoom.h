#pragma once

// A room: an inclusive rectangle of grid cells.
struct LevelRoom
{
    int left;
    int top;
    int right;
    int bottom;
};
