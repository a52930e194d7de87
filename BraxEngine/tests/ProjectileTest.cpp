/*
 * Checks how a projectile built on the engine's default projectile moves under gravity, gravity
 * factor and acceleration, and which scene nodes its swept path reports as hits. Two small
 * subclasses either record what the collision hook receives or hold the position in the update
 * hook. Walls are box bodies placed along negative z with chosen collision filters, and each hit
 * test fires down the z axis so that one step's path crosses the walls in a known order.
 */
#include <BraxEngine/DefaultProjectile.h>
#include <BraxEngine/DefaultScene.h>
#include <BraxEngine/DynamicsComponent.h>
#include <BraxEngine/SceneNode.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using BraxEngine::DefaultScene;
using BraxEngine::SceneNode;

namespace
{
    // Keeps every node the collision hook receives, in order, and the point of the latest hit. It
    // changes nothing else, so the move still ends where the update put it.
    class RecordingProjectile : public BraxEngine::DefaultProjectile
    {
    public:
        std::vector<SceneNode*> hits;
        glm::vec3 lastHitPoint{0.0f};

        using DefaultProjectile::DefaultProjectile;
        void OnCollision(SceneNode& hitNode, BraxEngine::DefaultProjectileRayTestCallback& hit) override
        {
            hits.push_back(&hitNode);
            lastHitPoint = hit.hitPoint;
        }
    };

    // Its update hook sets the new position back to the current one, so a step moves nothing; the
    // test then expects the velocity to come out as zero.
    class StoppingProjectile : public BraxEngine::Projectile
    {
    public:
        void OnUpdate(double, glm::vec3& newPosition) override { newPosition = position; }
    };

    // The box has a half depth of 0.5 along z, so a wall at z = -5 faces the origin at -4.5 and
    // one at -10 at -9.5. The group and mask go on the wall's body; the cases below show that they
    // count on the wall's side as well as the projectile's.
    void AddWall(DefaultScene& scene, SceneNode& node, float z, int16_t group, int16_t mask)
    {
        node.SetPosition(0, 0, z);
        auto* dynamics = node.AddComponent<BraxEngine::DynamicsComponent>();
        dynamics->AddBoxCollisionShape(5, 5, 0.5f, 0, 0, 0);
        dynamics->SetCollisionFilter(group, mask);
        scene.AddSceneNode(node);
    }
}

TEST(Projectile, GravityAppliesAfterTheMove)
{
    DefaultScene scene;
    scene.SetGravity(0, -10, 0);
    RecordingProjectile projectile(&scene);
    projectile.Launch({0, 100, 0}, {2, 0, 0});

    // With gravity (0, -10, 0) and a step of 0.5, the position becomes (0, 100, 0) + (2, 0, 0) ×
    // 0.5 = (1, 100, 0), and only then does the velocity become (2, 0, 0) + (0, -10, 0) × 0.5 =
    // (2, -5, 0). The next step therefore moves by (1, -2.5, 0).
    projectile.Update(0.5);
    EXPECT_EQ(glm::vec3(1, 100, 0), projectile.position);  // the move used the velocity before the drop
    EXPECT_EQ(glm::vec3(2, -5, 0), projectile.velocity);
    projectile.Update(0.5);
    EXPECT_EQ(glm::vec3(2, 97.5f, 0), projectile.position);
    EXPECT_EQ(glm::vec3(2, -10, 0), projectile.velocity);

    // A step of zero (or less) moves nothing and keeps everything finite.
    for (double step : {0.0, -0.25})
    {
        projectile.Update(step);
        EXPECT_EQ(glm::vec3(2, 97.5f, 0), projectile.position);
        EXPECT_EQ(glm::vec3(2, -10, 0), projectile.velocity);
    }

    RecordingProjectile weightless(&scene);
    weightless.SetGravityFactor({0, 0, 0});
    weightless.Launch({0, 0, 0}, {1, 2, 3});
    for (int step = 0; step < 3; ++step)
        weightless.Update(0.25);
    EXPECT_EQ(glm::vec3(1, 2, 3), weightless.velocity);

    RecordingProjectile pushed(&scene);
    pushed.SetGravityFactor({0, 0.5f, 0});
    pushed.SetAcceleration({4, 0, 0});
    pushed.Launch({0, 0, 0}, {0, 0, 0});
    // The factor scales gravity per axis to (0, -5, 0) and the acceleration adds (4, 0, 0), so
    // after 0.5 seconds the velocity is (4, -5, 0) × 0.5 = (2, -2.5, 0).
    pushed.Update(0.5);
    EXPECT_EQ(glm::vec3(2, -2.5f, 0), pushed.velocity);

    StoppingProjectile stopped;
    stopped.Launch({1, 1, 1}, {5, 0, 0});
    stopped.Update(0.1);
    EXPECT_EQ(glm::vec3(1, 1, 1), stopped.position);
    EXPECT_EQ(glm::vec3(0, 0, 0), stopped.velocity);
}

TEST(Projectile, HitsFollowGroupMaskAndIgnoredNode)
{
    struct Case
    {
        const char* label;
        int16_t group, mask;
        bool ignoreNear;
        int expectedWall;  // 0 none, 1 near, 2 far
    };
    // The near wall has group 2 and accepts every group; the far wall has group 1 and accepts only
    // group 1. A hit needs the projectile's mask to hold the wall's group and the wall's mask to
    // hold the projectile's group. For example, group 4 with mask 1 reaches only the far wall's
    // group, and that wall refuses group 4, so nothing is hit.
    const Case cases[] = {
        {"defaults hit the nearest", -1, -1, false, 1},
        {"ignored node passed through", -1, -1, true, 2},
        {"mask lacks the near wall's group", 1, 1, false, 2},
        {"no wall's group in the mask", 8, 4, false, 0},
        {"group outside the far wall's mask", 2, -1, false, 1},
        {"group outside every mask that the mask allows", 4, 1, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        DefaultScene scene;
        SceneNode nearWall, farWall;
        AddWall(scene, nearWall, -5, 2, -1);
        AddWall(scene, farWall, -10, 1, 1);
        RecordingProjectile projectile(&scene);
        projectile.SetGravityFactor({0, 0, 0});
        projectile.SetCollisionFilter(c.group, c.mask);
        if (c.ignoreNear)
            projectile.SetIgnoredNode(&nearWall);
        projectile.Launch({0, 0, 0}, {0, 0, -40});
        projectile.Update(0.5);  // a path of 20 units crosses both walls
        SceneNode* expected = c.expectedWall == 1 ? &nearWall : (c.expectedWall == 2 ? &farWall : nullptr);
        if (expected == nullptr)
        {
            EXPECT_TRUE(projectile.hits.empty());
        }
        else
        {
            // Only the first wall along the path is reported, even though the path crosses both.
            ASSERT_EQ(1u, projectile.hits.size());
            EXPECT_EQ(expected, projectile.hits[0]);
            // The hit point lies on the face the shot meets first, half a unit before the wall's
            // centre.
            EXPECT_NEAR(c.expectedWall == 1 ? -4.5f : -9.5f, projectile.lastHitPoint.z, 1e-3f);
        }
        // The hook leaves the new position as it was.
        EXPECT_EQ(glm::vec3(0, 0, -20), projectile.position);
    }
}

TEST(Projectile, AStepEndingOnAWallsFaceHitsTheWallOnTheNextStep)
{
    // Bullet reports no hit at the very end of a ray nor at its very start, so
    // a step ending exactly on a face must not let the next step pass through.
    DefaultScene scene;
    SceneNode wall;
    AddWall(scene, wall, -5, -1, -1);  // its face towards the shot at z = -4.5
    RecordingProjectile projectile(&scene);
    projectile.SetGravityFactor({0, 0, 0});
    projectile.Launch({0, 0, 0}, {0, 0, -9});
    // At -9 units per second, a step of 0.5 ends exactly on the face at -4.5.
    projectile.Update(0.5);
    EXPECT_EQ(glm::vec3(0, 0, -4.5f), projectile.position);
    projectile.Update(0.5);
    ASSERT_EQ(1u, projectile.hits.size());
    EXPECT_EQ(&wall, projectile.hits[0]);
    EXPECT_NEAR(-4.5f, projectile.lastHitPoint.z, 1e-3f);
}
