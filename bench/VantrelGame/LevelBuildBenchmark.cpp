#include "GameConfig.h"
#include "Level.h"
#include "LevelScene.h"
#include "Pickup.h"
#include "Switch.h"

#include <BraxEngine/DefaultScene.h>
#include <BraxEngine/GarbageCollector.h>
#include <BraxEngine/MaterialLibrary.h>
#include <BraxEngine/ModelLibrary.h>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <memory>
#include <vector>

namespace
{
    // Creates the level's switches and pickups as the world does; enemies are counted.
    class BenchmarkSpawner
    {
    public:
        BenchmarkSpawner(BraxEngine::Scene& scene, const GameConfig& config) : scene(scene), config(config) {}

        Switch* CreateSwitch()
        {
            this->switches.emplace_back(new Switch(nullptr, this->config));
            return this->switches.back().get();
        }
        Pickup* SpawnHealthPickup(const glm::vec3& p) { return Spawn(new Pickup_Health(nullptr), p); }
        Pickup* SpawnGlowStickPickup(const glm::vec3& p) { return Spawn(new Pickup_GlowStick(nullptr), p); }
        Pickup* SpawnPistolAmmoPickup(const glm::vec3& p)
        {
            return Spawn(new Pickup_PistolAmmoPack(nullptr), p);
        }
        Pickup* SpawnARAmmoPickup(const glm::vec3& p) { return Spawn(new Pickup_ARAmmoPack(nullptr), p); }
        Pickup* SpawnPistolPickup(const glm::vec3& p) { return Spawn(new Pickup_Pistol(nullptr), p); }
        Pickup* SpawnARPickup(const glm::vec3& p) { return Spawn(new Pickup_AR(nullptr), p); }
        void SpawnEnemy(const glm::vec3&) { ++this->enemies; }

        // As the world clears: objects out of the scene and deleted.
        void Clear()
        {
            for (auto& pickup : this->pickups)
                this->scene.RemoveSceneNode(pickup->sceneNode);
            this->pickups.clear();
            this->switches.clear();
            this->enemies = 0;
        }

        BraxEngine::Scene& scene;
        const GameConfig& config;
        std::vector<std::unique_ptr<Switch>> switches;
        std::vector<std::unique_ptr<Pickup>> pickups;
        int enemies = 0;

    private:
        Pickup* Spawn(Pickup* pickup, const glm::vec3& position)
        {
            pickup->sceneNode.SetPosition(position);
            this->scene.AddSceneNode(pickup->sceneNode);
            this->pickups.emplace_back(pickup);
            return pickup;
        }
    };

    // A whole 10 x 10 level as a game start makes it, a new seed each time:
    // generation, 102 segments with their walls, doors and corners (models
    // and static bodies), the switches hung on them and the pickups spawned,
    // every body entering the game scene's physics world and every model its
    // culling world; then the world's and the level's clearing, as the next
    // game start does.
    void BuildLevelScene(benchmark::State& state)
    {
        if (chdir(BRAX_DATA_DIR) != 0)
        {
            state.SkipWithError("no data folder");
            return;
        }
        GameConfig config;
        config.Load();
        const LevelProperties properties = {10, 10, 8, 12};
        const LevelPickupChances chances = LevelPickupChances::FromConfig(config);
        {
            BraxEngine::DefaultScene scene;
            Level level;
            LevelScene levelScene;
            BenchmarkSpawner spawner(scene, config);
            std::int32_t seed = 1;
            int bodies = 0;
            for (auto _ : state)
            {
                spawner.Clear();
                level.Generate(properties, chances, seed++);
                levelScene.Build(level, scene);
                levelScene.PlaceObjects(level, spawner);
                bodies = scene.dynamicsWorld.getNumCollisionObjects();
            }
            state.counters["bodies"] = bodies;
            spawner.Clear();
            levelScene.Clear();
        }
        BraxEngine::ModelLibrary::Shutdown();
        BraxEngine::MaterialLibrary::Shutdown();
        BraxEngine::GarbageCollector::CollectVertexArrays();
        BraxEngine::GarbageCollector::CollectVertexArrays();
    }
    BENCHMARK(BuildLevelScene)->Unit(benchmark::kMillisecond);
}
