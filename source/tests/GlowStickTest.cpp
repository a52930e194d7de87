/*
 * Tests the glow stick the world spawns. Its light fades over the configured lifetime and is
 * removed at the end, while the stick itself stays in the scene. The light sits one unit above the
 * stick in world axes, whatever way the stick is turned. Its body lands on level geometry but
 * drops through actors. The fixture sets the lifetime and light values before each test, so every
 * stick spawned afterwards is built from them; the emissive checks run only where EmissiveColour
 * finds the material.
 */
#include "WorldFixture.h"

#include "Enemy.h"
#include "GlowStick.h"

#include <BraxEngine/DynamicsComponent.h>
#include <BraxEngine/PointLightComponent.h>

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace
{
    class GlowStickTest : public WorldFixture
    {
    protected:
        // Runs after the base fixture so these values replace its defaults; the three attenuations
        // differ so that each one is shown to reach its own light field rather than a swapped one.
        void SetUp() override
        {
            WorldFixture::SetUp();
            GameConfig& config = this->game->config;
            config.glowStickLifeTime = 1.0f;
            config.glowStickColourR = config.glowStickColourG = config.glowStickColourB = 1.0f;
            config.glowStickConstantAttenuation = 1.0f;
            config.glowStickLinearAttenuation = 0.5f;
            config.glowStickQuadraticAttenuation = 0.25f;
        }

        // Fetches the component on every call rather than once, since later checks expect it to be
        // gone (null) after the stick's life ends.
        static BraxEngine::PointLightComponent* Light(GlowStick& stick)
        {
            return stick.lightNode.GetComponent<BraxEngine::PointLightComponent>();
        }
    };
}

TEST_F(GlowStickTest, LightFadesToHalfAtHalfItsLifeAndIsGoneAtTheEndWhileTheStickStays)
{
    GlowStick* stick = this->world->SpawnGlowStick(glm::vec3(0, 5, 0), glm::vec3(0));
    BraxEngine::PointLightComponent* light = Light(*stick);
    ASSERT_NE(nullptr, light);
    EXPECT_EQ(glm::vec3(1), light->colour);
    EXPECT_EQ(1.0f, light->constantAttenuation);
    EXPECT_EQ(0.5f, light->linearAttenuation);
    EXPECT_EQ(0.25f, light->quadraticAttenuation);
    // The emissive colour is checked where the game's material files are in the data folder.
    glm::vec3 emissive;
    const bool hasMaterial = EmissiveColour(stick->GetSceneNode(), emissive);
    if (hasMaterial)
    {
        EXPECT_EQ(glm::vec3(1.5f), emissive);
    }

    // Two quarter-second steps show that time adds up across updates: 0.5 s of a 1 s life leaves
    // colour 1 - 0.5 / 1 = 0.5, and the emissive 1.5 scales the same way to 0.75.
    stick->OnUpdate(0.25);
    stick->OnUpdate(0.25);
    EXPECT_EQ(glm::vec3(0.5f), Light(*stick)->colour);
    if (hasMaterial)
    {
        ASSERT_TRUE(EmissiveColour(stick->GetSceneNode(), emissive));
        EXPECT_EQ(glm::vec3(0.75f), emissive);
    }

    // This step reaches the full 1 s life: the light is gone, while the emissive keeps its last
    // faded value of 0.75 instead of dropping further.
    stick->OnUpdate(0.5);
    EXPECT_EQ(nullptr, Light(*stick));
    if (hasMaterial)
    {
        ASSERT_TRUE(EmissiveColour(stick->GetSceneNode(), emissive));
        EXPECT_EQ(glm::vec3(0.75f), emissive);
    }
    // A step past the end keeps the light absent and the stick alive: it is still the only glow
    // stick in the scene and still the root of the spawned objects.
    stick->OnUpdate(0.5);
    EXPECT_EQ(nullptr, Light(*stick));
    EXPECT_EQ(1u, ObjectsInScene<GlowStick>().size());
    EXPECT_EQ(stick, this->world->spawnedObjects.root->value);
}

TEST_F(GlowStickTest, LifeTimeReloadedToZeroOrBelowWhileGlowingDarkensTheStickInsteadOfDividing)
{
    for (float lifeTime : {0.0f, -1.0f})
    {
        SCOPED_TRACE(lifeTime);
        this->game->config.glowStickLifeTime = 1.0f;
        GlowStick* stick = this->world->SpawnGlowStick(glm::vec3(0, 5, 0), glm::vec3(0));
        // The lifetime changes after spawning, so the update reads it from the config; a zero or
        // negative life must give a black light that still exists.
        this->game->config.glowStickLifeTime = lifeTime;
        stick->OnUpdate(0.25);
        ASSERT_NE(nullptr, Light(*stick));
        EXPECT_EQ(glm::vec3(0), Light(*stick)->colour);
        glm::vec3 emissive;
        if (EmissiveColour(stick->GetSceneNode(), emissive))
        {
            EXPECT_EQ(glm::vec3(0), emissive);
        }
    }
}

TEST_F(GlowStickTest, LightHangsOneUnitAboveTheStickInWorldAxesHoweverItLies)
{
    GlowStick* stick = this->world->SpawnGlowStick(glm::vec3(3, 5, -2), glm::vec3(0));
    EXPECT_EQ(glm::vec3(3, 5, -2), stick->GetSceneNode().GetWorldPosition());
    // Identity, a quarter turn about X, a half turn about Z and an oblique turn; the tolerance
    // absorbs float rounding in the rotated transform.
    const glm::quat turns[] = {glm::quat(1, 0, 0, 0), glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)),
                               glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 0, 1)),
                               glm::angleAxis(glm::radians(37.0f), glm::normalize(glm::vec3(1, 2, 3)))};
    for (const glm::quat& turn : turns)
    {
        stick->GetSceneNode().SetOrientation(turn);
        glm::vec3 offset = stick->lightNode.GetWorldPosition() - stick->GetSceneNode().GetWorldPosition();
        EXPECT_NEAR(0.0f, offset.x, 1e-5f);
        EXPECT_NEAR(1.0f, offset.y, 1e-5f);
        EXPECT_NEAR(0.0f, offset.z, 1e-5f);
    }
}

TEST_F(GlowStickTest, RestsOnLevelGeometryAndFallsThroughActors)
{
    auto* dynamics = this->world->SpawnGlowStick(glm::vec3(0, 3, 0), glm::vec3(0))
                         ->GetSceneNode()
                         .GetComponent<BraxEngine::DynamicsComponent>();
    // Checks the collision values, mass and friction the body gets at spawn; what the group and
    // mask let it touch is then shown by letting sticks fall.
    EXPECT_EQ(16, dynamics->GetCollisionGroup());
    EXPECT_EQ(8, dynamics->GetCollisionMask());
    EXPECT_EQ(0.25f, dynamics->GetMass());
    EXPECT_EQ(1.0f, dynamics->GetRigidBody()->getFriction());

    // Rebuilds the fixture, config included, so the second half starts from an empty world holding
    // only the floor, enemy and player added below.
    TearDown();
    SetUp();
    AddWall(glm::vec3(0, -0.5f, 0), glm::vec3(50, 0.5f, 50));
    // An enemy standing on the floor at (10, 0, 0), and the player far away.
    PlacePlayer(glm::vec3(-20, 0.5f, 0));
    this->world->SpawnEnemy(glm::vec3(10, 0.25f, 0));
    GlowStick* onFloor = this->world->SpawnGlowStick(glm::vec3(0, 2, 0), glm::vec3(0));
    GlowStick* onEnemy = this->world->SpawnGlowStick(glm::vec3(10, 3, 0), glm::vec3(0));
    // 120 steps of 1/60 s simulate two seconds of falling.
    for (int step = 0; step < 120; ++step)
        Step(1.0 / 60.0);
    // A lying stick is at most 0.4 high; the enemy's top is at 1.5.
    EXPECT_GT(onFloor->GetSceneNode().GetWorldPosition().y, 0.0f);
    EXPECT_LT(onFloor->GetSceneNode().GetWorldPosition().y, 0.5f);
    // Ending below 0.5 means the stick dropped from 3 through the enemy, whose top is at 1.5, down
    // to the floor.
    EXPECT_LT(onEnemy->GetSceneNode().GetWorldPosition().y, 0.5f);
}
