/*
 * Drives projectiles and hit sparks through a real world by spawning them and stepping the scene,
 * then counting what is left with ObjectsInScene. The tests follow a projectile's trail node, its
 * two-second life and the reference it holds on its shooter, and what a hit on an enemy or a wall
 * does. They also check what a shot passes through and how long a spark lasts. Several tests lay a
 * wide floor box centred half a unit below the origin, so that actors and shots have level ground.
 */
#include "WorldFixture.h"

#include "ActorComponent.h"
#include "Enemy.h"
#include "HitParticle.h"
#include "Projectile.h"

#include <BraxEngine/DynamicsComponent.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace
{
    using ProjectileTest = WorldFixture;

    // Reads the spark's current linear velocity straight from the Bullet rigid body of its scene
    // node's dynamics component, converted to glm.
    glm::vec3 Velocity(HitParticle& particle)
    {
        const btVector3& v =
            particle.GetSceneNode().GetComponent<BraxEngine::DynamicsComponent>()->GetRigidBody()->getLinearVelocity();
        return glm::vec3(v.x(), v.y(), v.z());
    }
}

TEST_F(ProjectileTest, TrailStaysHiddenForTheFirstFiftyMillisecondsThenFollowsTheFlight)
{
    // Life starts at the full 2 s, and the player's reference count is 1 while the projectile
    // lives; the removal test below sees it drop back to 0.
    Projectile* projectile = this->world->SpawnProjectile(glm::vec3(0, 100, 0), glm::vec3(50, 0, 0), this->world->player);
    EXPECT_EQ(2.0, projectile->life);
    EXPECT_FALSE(projectile->GetSceneNode().IsVisible());
    EXPECT_EQ(1, this->world->player.referenceCount);

    glm::vec3 before(0.0f);
    // Ten steps of 0.01 s: steps 1 to 5 end at or before 0.05 s elapsed (1.95 s left, exactly
    // 97.5%), so the trail stays hidden, and it shows from step 6. before keeps the position at
    // the start of each step for the check after the loop.
    for (int step = 1; step <= 10; ++step)
    {
        SCOPED_TRACE(step);
        before = projectile->GetPosition();
        Step(0.01);
        // Hidden while at least 97.5% of the 2 s life is left: through 0.05 s.
        EXPECT_EQ(step >= 6, projectile->GetSceneNode().IsVisible());
    }
    // The node sits where the projectile was before the last move and points along the flight.
    EXPECT_EQ(before, projectile->GetSceneNode().GetWorldPosition());
    // A dot product above 0.9999 keeps the node's forward vector within about 0.8 degrees of the
    // flight direction.
    glm::vec3 flight = glm::normalize(projectile->GetVelocity());
    EXPECT_GT(glm::dot(projectile->GetSceneNode().GetForwardVector(), flight), 0.9999f);
}

TEST_F(ProjectileTest, TrailOfAShotStraightUpKeepsAFiniteOrientation)
{
    // Firing along +y makes the flight direction parallel to the world's vertical axis; each of
    // the four quaternion components must still be a number.
    Projectile* projectile = this->world->SpawnProjectile(glm::vec3(0, 100, 0), glm::vec3(0, 50, 0), this->world->player);
    for (int step = 0; step < 10; ++step)
        Step(0.01);
    ASSERT_TRUE(projectile->GetSceneNode().IsVisible());
    const glm::quat orientation = projectile->GetSceneNode().GetWorldOrientation();
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(std::isnan(orientation[i]));
}

TEST_F(ProjectileTest, RemovesItselfWhenItsTwoSecondsAreUpAndLetsGoOfTheShooter)
{
    // Spawned high and slow so nothing is hit. Seven steps of 0.25 s use 1.75 of the 2 s, leaving
    // life at exactly 0.25. The eighth step brings it to zero, after which the projectile is gone
    // and the player's reference count is back to 0.
    Projectile* projectile = this->world->SpawnProjectile(glm::vec3(0, 1000, 0), glm::vec3(1, 0, 0), this->world->player);
    for (int step = 0; step < 7; ++step)
        Step(0.25);
    ASSERT_EQ(1u, ObjectsInScene<Projectile>().size());
    EXPECT_EQ(0.25, projectile->life);
    Step(0.25);
    EXPECT_TRUE(ObjectsInScene<Projectile>().empty());
    EXPECT_EQ(0, this->world->player.referenceCount);
}

TEST_F(ProjectileTest, HitOnAnActorHurtsItAndThrowsDarkRedSparksAlongTheNormalOnAWallPaleOnesAlongTheReflectedView)
{
    struct Case
    {
        const char* name;
        bool actor;
        float wallX;
        glm::vec3 colour;
        int health;
    };
    // An enemy at x = 10 loses 10 of its 100 health and its sparks head back along -x from x ≈
    // 9.5. A wall with its face at wallX takes no damage and its sparks follow the reflected view.
    const Case cases[] = {
        {"enemy", true, 0.0f, {0.25f, 0.0f, 0.0f}, 90},
        {"wall", false, 10.0f, {1.0f, 1.0f, 0.75f}, 100},
        // Closer than the first step of 50/60 units.
        {"near wall", false, 0.6f, {1.0f, 1.0f, 0.75f}, 100},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // TearDown then SetUp gives every case a fresh world, so sparks and enemies of the
        // previous case are not counted.
        TearDown();
        SetUp();
        AddWall(glm::vec3(0, -0.5f, 0), glm::vec3(50, 0.5f, 50));
        PlacePlayer(glm::vec3(0, 0.5f, 0));
        // The view looks half right: (1, 0, -1), so a wall facing -x reflects it to (-1, 0, -1).
        this->world->player.cameraNode.SetOrientation(glm::angleAxis(glm::radians(-45.0f), glm::vec3(0, 1, 0)));
        Enemy_LL* enemy = nullptr;
        if (c.actor)
            enemy = this->world->SpawnEnemy(glm::vec3(10, 0.25f, 0));
        else
            AddWall(glm::vec3(c.wallX + 0.5f, 2, 0), glm::vec3(0.5f, 2, 2));

        // At 50 units/s and 1/60 s per step the shot moves about 0.83 units a step. The 60-step
        // cap (1 s) therefore reaches x = 50, well past every target, and the loop stops early
        // once the projectile has removed itself.
        this->world->SpawnProjectile(glm::vec3(0, 0.75f, 0), glm::vec3(50, 0, 0), this->world->player);
        for (int step = 0; step < 60 && !ObjectsInScene<Projectile>().empty(); ++step)
            Step(1.0 / 60.0);
        EXPECT_TRUE(ObjectsInScene<Projectile>().empty());
        if (enemy != nullptr)
        {
            EXPECT_EQ(c.health, enemy->GetHealth());
        }

        glm::vec3 expected = c.actor ? glm::vec3(-1, 0, 0) : glm::normalize(glm::vec3(-1, 0, -1));
        std::vector<HitParticle*> sparks = ObjectsInScene<HitParticle>();
        // A hit spawns exactly five sparks in every case.
        ASSERT_EQ(5u, sparks.size());
        for (HitParticle* spark : sparks)
        {
            // Where the engine's emissive material is in the data folder.
            glm::vec3 colour;
            if (EmissiveColour(spark->GetSceneNode(), colour))
            {
                EXPECT_EQ(c.colour, colour);
            }
            glm::vec3 velocity = Velocity(*spark);
            // Speed 5, turned by three angles of at most 20 degrees each; sparks fall, so
            // only the first update's velocity is checked loosely.
            EXPECT_NEAR(5.0f, glm::length(velocity), 0.5f);
            EXPECT_GT(glm::dot(glm::normalize(velocity), expected), 0.45f);
            // The wall's box is centred at wallX + 0.5 with half width 0.5, so its face is at
            // wallX. Even for the near wall at 0.6, which the first step already overshoots, the
            // sparks must appear on that face.
            EXPECT_NEAR(c.actor ? 9.5f : c.wallX, spark->GetSceneNode().GetWorldPosition().x, 0.35f);
        }
    }
}

TEST_F(ProjectileTest, OnceTheGameIsOverAHitNeitherHurtsNorSparks)
{
    AddWall(glm::vec3(0, -0.5f, 0), glm::vec3(50, 0.5f, 50));
    Enemy_LL* enemy = this->world->SpawnEnemy(glm::vec3(5, 0.25f, 0));
    // Thirty steps are 0.5 s, well under the shot's 2 s life, so its removal comes from meeting
    // the enemy at x = 5; with gameOver set, that hit leaves health at 100 and spawns no sparks.
    this->game->gameOver = true;
    this->world->SpawnProjectile(glm::vec3(0, 0.75f, 0), glm::vec3(50, 0, 0), this->world->player);
    for (int step = 0; step < 30; ++step)
        Step(1.0 / 60.0);
    EXPECT_TRUE(ObjectsInScene<Projectile>().empty());
    EXPECT_TRUE(ObjectsInScene<HitParticle>().empty());
    EXPECT_EQ(100, enemy->GetHealth());
}

TEST_F(ProjectileTest, SparksAndTheShooterDoNotStopAProjectile)
{
    // The player sits at x = 2 and the sparks at x = 4, both on the shot's line at y = 0.75.
    PlacePlayer(glm::vec3(2, 0, 0));
    this->world->SpawnHitParticles(glm::vec3(0, 1, 0), glm::vec3(4, 0.75f, 0), glm::vec3(1));
    // The face at 7.8 lies inside a step: a step that ends exactly on a face and
    // starts the next one there is the physics world's blind spot.
    AddWall(glm::vec3(8.3f, 0.75f, 0), glm::vec3(0.5f, 2, 2));
    // At 60 units/s a step of 1/60 s moves exactly one unit. After two steps the shot has reached
    // the player at x = 2 and must still exist. Ten more steps carry it past the sparks at 4 into
    // the wall face at 7.8.
    this->world->SpawnProjectile(glm::vec3(0, 0.75f, 0), glm::vec3(60, 0, 0), this->world->player);
    Step(1.0 / 60.0);
    Step(1.0 / 60.0);
    ASSERT_EQ(1u, ObjectsInScene<Projectile>().size());
    for (int step = 0; step < 10; ++step)
        Step(1.0 / 60.0);
    EXPECT_TRUE(ObjectsInScene<Projectile>().empty());
    // Five sparks of the test, five of the wall.
    EXPECT_EQ(10u, ObjectsInScene<HitParticle>().size());
}

TEST_F(ProjectileTest, SparkPassesThroughTheFloorFallsAndIsGoneAfterOneSecond)
{
    AddWall(glm::vec3(0, -0.5f, 0), glm::vec3(50, 0.5f, 50));
    // Five sparks start at y = 0.5, above the floor's top at y = 0, heading down.
    this->world->SpawnHitParticles(glm::vec3(0, -1, 0), glm::vec3(0, 0.5f, 0), glm::vec3(1));
    std::vector<HitParticle*> sparks = ObjectsInScene<HitParticle>();
    ASSERT_EQ(5u, sparks.size());
    // 31 steps of 1/32 s make 0.96875 s, just short of one second, and by then all five sparks
    // must have fallen through the floor to below y = -2. The 32nd step reaches exactly 1 s, since
    // 1/32 is exact in binary, and removes them.
    for (int step = 0; step < 31; ++step)
        Step(1.0 / 32.0);
    ASSERT_EQ(5u, ObjectsInScene<HitParticle>().size());
    for (HitParticle* spark : sparks)
        EXPECT_LT(spark->GetSceneNode().GetWorldPosition().y, -2.0f);
    Step(1.0 / 32.0);
    EXPECT_TRUE(ObjectsInScene<HitParticle>().empty());
}
