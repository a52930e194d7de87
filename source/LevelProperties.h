#pragma once

// The parameters of one level: its grid size and how many enemies it holds.
struct LevelProperties
{
    int width;
    int height;
    int minEnemies;
    int maxEnemies;
};
