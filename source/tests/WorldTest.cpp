/*
 * Tests the game's World through WorldFixture: level generation from seeds, the player's start and
 * view, the exit light following the switches, the power flag, object removal, and what survives
 * Clear or a new game. Each test gets a fresh FPSGame from the fixture. Looping tests reuse the
 * one world, calling Clear before each Generate, and use SCOPED_TRACE so a failure names its case.
 * The counter levelsGenerated survives Clear, so the tests check it across whole sequences of
 * calls.
 */
#include "WorldFixture.h"

#include "Enemy.h"
#include "LevelCell.h"
#include "LevelInspection.h"
#include "Pickup.h"
#include "Projectile.h"
#include "Switch.h"

#include <BraxEngine/CameraComponent.h>
#include <BraxEngine/PointLightComponent.h>

#include <glm/geometric.hpp>

namespace
{
    using WorldTest = WorldFixture;

    const glm::vec3 red(1.0f, 0.0f, 0.0f);
    const glm::vec3 green(0.0f, 1.0f, 0.0f);

    // Reads the colour of the exit marker's point light. The dereference relies on the marker
    // always carrying a PointLightComponent.
    glm::vec3 ExitLight(World& world)
    {
        return world.exitMarker.GetComponent<BraxEngine::PointLightComponent>()->colour;
    }

    // The unit step from the cell beyond the entrance into the grid.
    glm::vec3 IntoTheGrid(const Level& level)
    {
        // The cell beyond the entrance lies just past one border of the grid, and the step into
        // the grid points away from that border. Grid y maps to world z. For example, x = -1 gives
        // +x, and y = -1 gives +z. Any other cell is taken to lie past the far y border and gives
        // -z.
        const LevelCell* outside = level.entranceOutside;
        if (outside->x < 0)
            return glm::vec3(1.0f, 0.0f, 0.0f);
        if (outside->x >= level.width)
            return glm::vec3(-1.0f, 0.0f, 0.0f);
        if (outside->y < 0)
            return glm::vec3(0.0f, 0.0f, 1.0f);
        return glm::vec3(0.0f, 0.0f, -1.0f);
    }

    TEST_F(WorldTest, ConstructionSetsUpTheMarkerLightsAndCameras)
    {
        EXPECT_EQ(red, ExitLight(*this->world));
        EXPECT_EQ(nullptr, this->world->exitMarker.GetScene());
        EXPECT_EQ(&this->world->scene, this->world->player.GetSceneNode().GetScene());
        EXPECT_EQ(&this->world->scene, this->world->ambientLight.GetScene());
        EXPECT_EQ(&this->world->scene, this->world->overheadCameraNode.GetScene());
        // The overhead camera looks straight down.
        const glm::vec3 down = this->world->overheadCameraNode.GetWorldOrientation() * glm::vec3(0.0f, 0.0f, -1.0f);
        // Turning the camera's forward axis (-z) by the node's orientation must land on world -y,
        // within 1e-5.
        EXPECT_NEAR(0.0f, glm::length(down - glm::vec3(0.0f, -1.0f, 0.0f)), 1e-5f);
        EXPECT_FALSE(this->world->IsAnySwitchOff());
        EXPECT_FALSE(this->world->power);
    }

    TEST_F(WorldTest, GeneratedLevelFromASeedIsPlayableToTheExit)
    {
        const std::int32_t seeds[] = {1, 7, 4242};
        for (std::int32_t seed : seeds)
        {
            SCOPED_TRACE(seed);
            this->world->Clear();
            // A view left over from the previous game is forgotten.
            this->world->player.Rotate(35.0f, 123.0f);
            // The player is turned first, so Generate must reset the pitch to 0 and face the eye
            // into the grid, as the checks below require.
            ASSERT_TRUE(this->world->Generate(seed));

            const Level& level = this->world->level;
            const LevelCell* entrance = level.entranceOutside;
            const LevelCell* exit = level.exitOutside;
            ASSERT_NE(nullptr, entrance);
            ASSERT_NE(nullptr, exit);

            const glm::vec3 start = this->world->player.GetSceneNode().GetWorldPosition();
            // Cells are 8 units apart and the eye sits at height 2. An entrance cell of (-1, 3)
            // gives a start of (-8, 2, 24).
            EXPECT_EQ(glm::vec3(8.0f * entrance->x, 2.0f, 8.0f * entrance->y), start);
            EXPECT_FLOAT_EQ(0.0f, this->world->player.pitch);
            const glm::vec3 forward = this->world->player.GetEyeDirection();
            EXPECT_NEAR(0.0f, glm::length(forward - IntoTheGrid(level)), 1e-5f);

            const glm::vec3 marker = this->world->exitMarker.GetWorldPosition();
            EXPECT_EQ(glm::vec3(8.0f * exit->x, 1.5f, 8.0f * exit->y), marker);
            EXPECT_EQ(&this->world->scene, this->world->exitMarker.GetScene());
            EXPECT_EQ(red, ExitLight(*this->world));

            BraxCore::Vector<glm::vec3> path;
            // The path is searched on the y = 0 plane. Its last point must land within 1 unit of
            // the marker, measured horizontally.
            ASSERT_TRUE(this->world->scene.navigationMesh.FindPath(glm::vec3(start.x, 0.0f, start.z),
                                                                   glm::vec3(marker.x, 0.0f, marker.z), path));
            ASSERT_GE(path.count, 2u);
            const glm::vec3 end = path[path.count - 1];
            EXPECT_LT(glm::length(glm::vec2(end.x - marker.x, end.z - marker.z)), 1.0f);

            // The exit stays red until the last switch is on.
            ASSERT_GE(this->world->switches.count, 1u);
            // The checks run before each activation. The last pass therefore proves the light is
            // still red while only the final switch is off.
            for (uint32_t i = 0; i < this->world->switches.count; ++i)
            {
                EXPECT_EQ(red, ExitLight(*this->world));
                EXPECT_FALSE(this->world->power);
                EXPECT_TRUE(this->world->IsAnySwitchOff());
                this->world->ActivateSwitch(*this->world->switches[i]);
            }
            EXPECT_EQ(green, ExitLight(*this->world));
            EXPECT_TRUE(this->world->power);
            EXPECT_FALSE(this->world->IsAnySwitchOff());
            // Again on a switch already on: nothing changes, the light stays green.
            this->world->ActivateSwitch(*this->world->switches[0]);
            EXPECT_EQ(green, ExitLight(*this->world));
        }
        // Clear does not reset the counter, so three seeds with Clear between them give 3.
        EXPECT_EQ(3, this->world->levelsGenerated);
    }

    TEST_F(WorldTest, NextLevelWithoutClearKeepsObjectsSwitchesAndPower)
    {
        ASSERT_TRUE(this->world->Generate(11));
        const uint32_t switches = this->world->switches.count;
        int spawned = 0;
        for (auto* item = this->world->spawnedObjects.root; item != nullptr; item = item->next)
            ++spawned;
        for (uint32_t i = 0; i < switches; ++i)
            this->world->ActivateSwitch(*this->world->switches[i]);
        ASSERT_TRUE(this->world->power);

        // A second Generate without Clear adds a level on top of the first. The switch count
        // grows, the spawned objects are kept, and power stays on.
        this->world->Generate(12);
        EXPECT_TRUE(this->world->power);
        EXPECT_GT(this->world->switches.count, switches);
        int spawnedAfter = 0;
        for (auto* item = this->world->spawnedObjects.root; item != nullptr; item = item->next)
            ++spawnedAfter;
        EXPECT_GE(spawnedAfter, spawned);
        EXPECT_EQ(2, this->world->levelsGenerated);

        this->world->Clear();
        EXPECT_EQ(nullptr, this->world->spawnedObjects.root);
        EXPECT_EQ(0u, this->world->switches.count);
        EXPECT_FALSE(this->world->power);
        EXPECT_EQ(nullptr, this->world->exitMarker.GetScene());
        // Clear empties the objects, switches, power and marker, but keeps the level count.
        EXPECT_EQ(2, this->world->levelsGenerated);
    }

    TEST_F(WorldTest, RemovedObjectsLeaveTheListAndGoWithTheCollector)
    {
        Pickup* first = this->world->SpawnHealthPickup(glm::vec3(0.0f, 3.0f, 0.0f));
        Pickup* second = this->world->SpawnARPickup(glm::vec3(8.0f, 3.0f, 0.0f));
        // The removed pickup is still read afterwards: removal hides its node and unlinks it from
        // spawnedObjects. The Collect at the end runs the deferred collection.
        this->world->RemoveObject(*first);
        EXPECT_FALSE(first->GetSceneNode().IsVisible());
        ASSERT_NE(nullptr, this->world->spawnedObjects.root);
        EXPECT_EQ(second, this->world->spawnedObjects.root->value);
        EXPECT_EQ(nullptr, this->world->spawnedObjects.root->next);
        this->world->collector.Collect();
    }

    TEST_F(WorldTest, ShotsInFlightOutliveANewGame)
    {
        Projectile* shot = this->world->SpawnProjectile(glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0.0f, 0.0f, -50.0f),
                                                        this->world->player);
        this->world->Clear();
        // Clear leaves a shot in flight in the scene and off the collector's list. The fixture's
        // TearDown removes it.
        ASSERT_EQ(1u, ObjectsInScene<Projectile>().size());
        EXPECT_EQ(shot, ObjectsInScene<Projectile>()[0]);
        EXPECT_FALSE(IsMarkedForCollection(*shot));
    }

    // The game ends with shots and sparks in the air: the world deletes them,
    // shots before the enemies they hold (the sanitizers see leaks and use after free).
    TEST_F(WorldTest, ShotsAndSparksStillFlyingGoWithTheWorld)
    {
        Enemy_LL* enemy = this->world->SpawnEnemy(glm::vec3(8.0f, 1.0f, 0.0f));
        this->world->SpawnProjectile(glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0.0f, 0.0f, -50.0f), *enemy);
        this->world->SpawnProjectile(glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0.0f, 0.0f, 50.0f),
                                     this->world->player);
        this->world->SpawnHitParticles(glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f), red);
        // Replacing the game deletes the world while a shot held by an enemy, a shot held by the
        // player and sparks are still alive. There are no assertions: sanitizer runs catch leaks
        // or use after free.
        MakeGame();
    }

    TEST_F(WorldTest, ASwitchOfNoLevelIsNotActivated)
    {
        // This switch was never added to the world's switches, so activating it must change
        // neither the switch nor the power.
        Switch stray(this->world, this->game->config);
        this->world->ActivateSwitch(stray);
        EXPECT_FALSE(stray.activated);
        EXPECT_FALSE(this->world->power);
    }

    TEST_F(WorldTest, AConfiguredSeedReplaysTheLevelsOfEveryGame)
    {
        // seed configured, levels already generated in this game, seed the level must come from
        struct Case { int configured; int generatedBefore; std::int32_t expected; };
        // The seed used is the configured seed plus the levels generated before it, wrapping as a
        // 32-bit int: 2147483647 + 1 gives -2147483648. That value is written as -2147483647 - 1
        // because 2147483648 does not fit in an int literal.
        const Case cases[] = {
            { 61012, 0, 61012 },
            { 61012, 1, 61013 },
            { 2147483647, 1, -2147483647 - 1 },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.configured);
            SCOPED_TRACE(c.generatedBefore);
            this->game->config.levelGenSeed = c.configured;
            this->world->Clear();
            this->world->levelsGenerated = c.generatedBefore;
            ASSERT_TRUE(this->world->Generate());
            // The expected level is built on its own from gameLevel, the config's pickup chances
            // and the seed. Both level descriptions are printed on a mismatch.
            Level expected;
            expected.Generate(gameLevel, LevelPickupChances::FromConfig(this->game->config), c.expected);
            EXPECT_TRUE(SameLevel(expected, this->world->level))
                << DescribeLevel(expected) << "\n" << DescribeLevel(this->world->level);
        }
    }

    TEST_F(WorldTest, TheShippedConfigurationDrawsLevelsFromTheClock)
    {
        // The shipped configuration must keep levelGenSeed at 0, unlike the non-zero seeds the
        // replay test sets.
        EXPECT_EQ(0, this->game->config.levelGenSeed);
    }
}
