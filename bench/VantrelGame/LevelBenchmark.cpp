#include "Level.h"

#include <benchmark/benchmark.h>

namespace
{
    // A 10 x 10 level as the game asks for it, a new seed each time: the
    // generation of cells, rooms, doors and placements, without scene work.
    void GenerateLevel(benchmark::State& state)
    {
        const LevelProperties properties = { 10, 10, 8, 12 };
        LevelPickupChances chances;
        const int values[LevelPickup_KindCount] = { 10, 10, 10, 10, 1, 5 };
        for (int kind = 0; kind < LevelPickup_KindCount; ++kind)
            chances.chances[kind] = values[kind];

        Level level;
        std::int32_t seed = 1;
        for (auto _ : state)
        {
            level.Generate(properties, chances, seed++);
            benchmark::DoNotOptimize(level.quadtree);
        }
    }
    BENCHMARK(GenerateLevel);

    // The same into a fresh level object every time, as the first level of a
    // run is made: the quadtree and the cell store are allocated anew.
    void GenerateFirstLevel(benchmark::State& state)
    {
        const LevelProperties properties = { 10, 10, 8, 12 };
        LevelPickupChances chances;
        for (int& chance : chances.chances)
            chance = 10;
        std::int32_t seed = 1;
        for (auto _ : state)
        {
            Level level;
            level.Generate(properties, chances, seed++);
            benchmark::DoNotOptimize(level.quadtree);
        }
    }
    BENCHMARK(GenerateFirstLevel);
}
