#include "FPSGame.h"
#include "World.h"

#include <BraxEngine/GarbageCollector.h>
#include <BraxEngine/MaterialLibrary.h>
#include <BraxEngine/ModelLibrary.h>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <memory>

namespace
{
    void ReleaseLibraries()
    {
        BraxEngine::ModelLibrary::Shutdown();
        BraxEngine::MaterialLibrary::Shutdown();
        BraxEngine::GarbageCollector::CollectVertexArrays();
        BraxEngine::GarbageCollector::CollectVertexArrays();
    }

    // A game start as the game makes it, a new seed each time: the world
    // cleared of the previous game's objects and switches, then the next level
    // generated and built with its segments, switches, pickups and enemies,
    // the player placed at the entrance, the exit marker at the exit and the
    // navigation mesh built over the whole scene.
    void StartGame(benchmark::State& state)
    {
        if (chdir(BRAX_DATA_DIR) != 0)
        {
            state.SkipWithError("no data folder");
            return;
        }
        {
            auto game = std::make_unique<FPSGame>();
            game->config.Load();
            World* world = &game->world;
            std::int32_t seed = 1;
            bool built = true;
            for (auto _ : state)
            {
                world->Clear();
                built = world->Generate(seed++) && built;
            }
            state.counters["navigation"] = built ? 1 : 0;
            world->Clear();
        }
        ReleaseLibraries();
    }
    BENCHMARK(StartGame)->Unit(benchmark::kMillisecond);

    // The navigation mesh's share: its build over one generated level's scene.
    void BuildNavigationMesh(benchmark::State& state)
    {
        if (chdir(BRAX_DATA_DIR) != 0)
        {
            state.SkipWithError("no data folder");
            return;
        }
        {
            auto game = std::make_unique<FPSGame>();
            game->config.Load();
            World* world = &game->world;
            world->Generate(1);
            for (auto _ : state)
                benchmark::DoNotOptimize(world->scene.navigationMesh.Build(world->scene));
            world->Clear();
        }
        ReleaseLibraries();
    }
    BENCHMARK(BuildNavigationMesh)->Unit(benchmark::kMillisecond);
}
