/*
 * Builds generated levels into a physics scene through LevelScene and checks the result against
 * the level's data: one segment per cell plus the entrance and exit outside cells, walls and
 * corners as the cells ask, and spawned objects in the level's order and at its positions.
 * TestSpawner takes the place of the world's spawn calls, owning switches and pickups and logging
 * each call, so the test can count collision objects before and after LevelScene::Clear. The tests
 * call Build before PlaceObjects, and switches end up parented to segment nodes.
 */
#include "GameDataTest.h"
#include "PhysicsScene.h"

#include "CellRotation.h"
#include "GameConfig.h"
#include "Level.h"
#include "LevelScene.h"
#include "LevelSegment.h"
#include "Pickup.h"
#include "Switch.h"
#include "TileCorner.h"
#include "TileWall.h"

#include <memory>
#include <vector>

namespace
{
    // Has the world's spawn calls: creates what the level asks for, keeps it, and notes the order.
    class TestSpawner
    {
    public:
        TestSpawner(BraxEngine::Scene& scene, const GameConfig& config) : scene(scene), config(config) {}

        Switch* CreateSwitch()
        {
            // Switches get no owner pointer and share the fixture's config; the vector owns them,
            // so they are destroyed with the spawner.
            this->switches.emplace_back(new Switch(nullptr, this->config));
            this->calls.push_back(-1);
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
        // No enemy object is made: only its position is kept, so enemies add no collision objects.
        void SpawnEnemy(const glm::vec3& position)
        {
            this->enemies.push_back(position);
            this->calls.push_back(-2);
        }

        BraxEngine::Scene& scene;
        const GameConfig& config;
        std::vector<std::unique_ptr<Switch>> switches;
        std::vector<std::unique_ptr<Pickup>> pickups;
        std::vector<glm::vec3> enemies;
        // -1 a switch, -2 an enemy, else the pickup's kind, in call order.
        std::vector<int> calls;

    private:
        // Positions the pickup, adds its node to the scene, takes ownership and logs its kind;
        // pickups stay in the scene until a test removes them.
        Pickup* Spawn(Pickup* pickup, const glm::vec3& position)
        {
            pickup->sceneNode.SetPosition(position);
            this->scene.AddSceneNode(pickup->sceneNode);
            this->pickups.emplace_back(pickup);
            this->calls.push_back(pickup->kind);
            return pickup;
        }
    };

    class LevelSceneTest : public GameDataTest
    {
    protected:
        void SetUp()
        {
            GameDataTest::SetUp();
            ASSERT_TRUE(this->config.Load());
            // Pickup chances come from the loaded config, so SetUp fails if the config does not
            // load.
            this->chances = LevelPickupChances::FromConfig(this->config);
        }

        GameConfig config;
        LevelPickupChances chances;
        const LevelProperties properties = {10, 10, 8, 12};
    };

    // A missing wall reads as LevelWall_None so it can be compared with the cell's wall kind.
    int WallKind(const TileWall* wall) { return wall == nullptr ? LevelWall_None : wall->kind; }

    void ExpectSegmentMatchesCell(const LevelSegment& segment, const LevelCell& cell)
    {
        SCOPED_TRACE(testing::Message() << "cell " << cell.x << ", " << cell.y);
        EXPECT_EQ(cell.x, segment.x);
        EXPECT_EQ(cell.y, segment.y);
        // Segments sit 8 units apart on x and z, at height 0: cell (2, 3) is at (16, 0, 24).
        EXPECT_EQ(glm::vec3(8.0f * cell.x, 0.0f, 8.0f * cell.y), segment.node.GetWorldPosition());
        EXPECT_EQ(cell.wallLeft, WallKind(segment.wallLeft));
        EXPECT_EQ(cell.wallTop, WallKind(segment.wallTop));
        EXPECT_EQ(cell.wallRight, WallKind(segment.wallRight));
        EXPECT_EQ(cell.wallBottom, WallKind(segment.wallBottom));
        EXPECT_EQ(cell.corner0, segment.corner0 != nullptr);
        EXPECT_EQ(cell.corner270, segment.corner270 != nullptr);
        EXPECT_EQ(cell.corner180, segment.corner180 != nullptr);
        EXPECT_EQ(cell.corner90, segment.corner90 != nullptr);
    }

    // Counts the floor plus each wall; corners are left out because they carry no collision body.
    int CountBodies(const LevelSegment& segment)
    {
        int walls = (segment.wallLeft != nullptr) + (segment.wallTop != nullptr) + (segment.wallRight != nullptr) +
                    (segment.wallBottom != nullptr);
        return 1 + walls;
    }
}

TEST_F(LevelSceneTest, GeneratedLevelsBecomeSegmentsBodiesAndObjectsInTheirOrder)
{
    // Maps each LevelPickup kind index to the Pickup kind the spawner logs.
    const int pickupKinds[LevelPickup_KindCount] = {Pickup::Health, Pickup::GlowStick, Pickup::PistolAmmoPack,
                                                    Pickup::ARAmmoPack, Pickup::Pistol, Pickup::AR};
    Level level;
    LevelScene levelScene;
    for (std::int32_t seed : {1, 2, 3, 348, 9999})
    {
        SCOPED_TRACE(seed);
        PhysicsScene scene;
        TestSpawner spawner(scene, this->config);
        level.Generate(this->properties, this->chances, seed);
        levelScene.Build(level, scene);
        levelScene.PlaceObjects(level, spawner);

        // There are 102 segments: the 10 x 10 grid plus the entrance and exit outside cells.
        ASSERT_EQ(102u, levelScene.GetSegmentCount());
        int bodies = 0;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
            {
                const LevelSegment* segment = levelScene.Find(x, y);
                ASSERT_NE(nullptr, segment);
                ExpectSegmentMatchesCell(*segment, *level.Find(x, y));
                EXPECT_EQ(&scene, segment->node.GetScene());
                bodies += CountBodies(*segment);
            }
        ExpectSegmentMatchesCell(*levelScene.entranceOutside, *level.entranceOutside);
        ExpectSegmentMatchesCell(*levelScene.exitOutside, *level.exitOutside);
        bodies += CountBodies(*levelScene.entranceOutside) + CountBodies(*levelScene.exitOutside);

        // Switches first, then pickups, then enemies, each as the level placed them.
        std::vector<int> expected;
        for (size_t index = 0; index < level.switches.size(); ++index)
            expected.push_back(-1);
        for (const LevelPickup& pickup : level.pickups)
            expected.push_back(pickupKinds[pickup.kind]);
        for (size_t index = 0; index < level.enemies.size(); ++index)
            expected.push_back(-2);
        EXPECT_EQ(expected, spawner.calls);

        ASSERT_EQ(level.switches.size(), spawner.switches.size());
        for (size_t index = 0; index < level.switches.size(); ++index)
        {
            const LevelSwitch& placement = level.switches[index];
            const BraxEngine::SceneNode& node = spawner.switches[index]->sceneNode;
            // Each switch hangs under the node of its cell's segment and takes the rotation for
            // its angle.
            EXPECT_EQ(&levelScene.Find(placement.x, placement.y)->node, node.parent);
            const glm::quat expectedOrientation = CellRotation(placement.angle);
            // Only the y and w parts of the orientation are compared, within 1e-6, so float
            // rounding in the rotation does not fail the test.
            EXPECT_NEAR(expectedOrientation.y, node.orientation.y, 1e-6f);
            EXPECT_NEAR(expectedOrientation.w, node.orientation.w, 1e-6f);
            EXPECT_EQ(&scene, node.GetScene());
        }
        // Pickups are placed 3 units up and enemies 3.5 units up, both on the same 8-unit cell
        // grid.
        for (size_t index = 0; index < level.pickups.size(); ++index)
            EXPECT_EQ(glm::vec3(8.0f * level.pickups[index].x, 3.0f, 8.0f * level.pickups[index].y),
                      spawner.pickups[index]->sceneNode.GetWorldPosition());
        ASSERT_EQ(level.enemies.size(), spawner.enemies.size());
        for (size_t index = 0; index < level.enemies.size(); ++index)
            EXPECT_EQ(glm::vec3(8.0f * level.enemies[index].x, 3.5f, 8.0f * level.enemies[index].y),
                      spawner.enemies[index]);

        // Each switch and each pickup adds one collision object; together with floors and walls,
        // the total must match the physics world's count.
        bodies += static_cast<int>(spawner.switches.size() + spawner.pickups.size());
        EXPECT_EQ(bodies, scene.world.getNumCollisionObjects());

        // Clearing the level takes its segments out; the objects stay with their owner.
        levelScene.Clear();
        EXPECT_EQ(0u, levelScene.GetSegmentCount());
        // After Clear only the pickups remain in the world: every segment body and every switch
        // has left, and switches are detached from both parent and scene.
        EXPECT_EQ(static_cast<int>(spawner.pickups.size()), scene.world.getNumCollisionObjects());
        for (const auto& powerSwitch : spawner.switches)
        {
            EXPECT_EQ(nullptr, powerSwitch->sceneNode.parent);
            EXPECT_EQ(nullptr, powerSwitch->sceneNode.GetScene());
        }
        // Pickups are taken out of the scene before the spawner, which owns them, is destroyed at
        // the end of the iteration.
        for (const auto& pickup : spawner.pickups)
            scene.RemoveSceneNode(pickup->sceneNode);
    }
}

// The world clears its objects first: switches come off segments that stay.
TEST_F(LevelSceneTest, SwitchesDeletedBeforeTheLevelLeaveTheirSegments)
{
    Level level;
    PhysicsScene scene;
    LevelScene levelScene;  // cleared before the scene goes
    level.Generate(this->properties, this->chances, 7);
    {
        // The spawner lives only in this block, so leaving it deletes the switches while the level
        // scene and its segments stay.
        TestSpawner spawner(scene, this->config);
        levelScene.Build(level, scene);
        levelScene.PlaceObjects(level, spawner);
        ASSERT_FALSE(spawner.switches.empty());
        // Pickups leave the scene first because the spawner's destruction deletes them.
        for (const auto& pickup : spawner.pickups)
            scene.RemoveSceneNode(pickup->sceneNode);
    }
    for (const LevelSwitch& placement : level.switches)
    {
        const LevelSegment* segment = levelScene.Find(placement.x, placement.y);
        int children = 0;
        // Counts the segment's child nodes, which must be the floor and its walls and corners,
        // with no trace of the deleted switch.
        for (const BraxEngine::SceneNode* child = segment->node.firstChild; child != nullptr; child = child->nextSibling)
            ++children;
        const int pieces = (segment->wallLeft != nullptr) + (segment->wallTop != nullptr) +
                           (segment->wallRight != nullptr) + (segment->wallBottom != nullptr) +
                           (segment->corner0 != nullptr) + (segment->corner270 != nullptr) +
                           (segment->corner180 != nullptr) + (segment->corner90 != nullptr);
        EXPECT_EQ(1 + pieces, children);
    }
    // A second build replaces the first without a spawner: segments only.
    level.Generate(this->properties, this->chances, 8);
    // The switches of the first build were already deleted, so replacing its segments must not
    // touch them.
    levelScene.Build(level, scene);
    EXPECT_EQ(102u, levelScene.GetSegmentCount());
}
