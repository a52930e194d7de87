/*
 * Tests the Player through WorldFixture's world and game. The tests check the node tree the player
 * builds, what Reset restores, how Rotate clamps pitch and turns the eye, and how HandlePickup
 * applies each kind under the configured amounts and caps. With the world stepping, they also
 * check that touched pickups are taken, the lit exit is reported, the switch is reached past other
 * objects and death ends the game. Cases in a loop share one player, so each case first writes
 * every value it depends on.
 */
#include "WorldFixture.h"

#include "Pickup.h"
#include "Switch.h"

#include <BraxEngine/CameraComponent.h>
#include <BraxEngine/ModelComponent.h>
#include <BraxEngine/PointLightComponent.h>
#include <BraxEngine/RayTestCallback.h>
#include <BraxEngine/SpotLightComponent.h>

#include <glm/geometric.hpp>

#include <cstdint>
#include <memory>

namespace
{
    using PlayerTest = WorldFixture;

    TEST_F(PlayerTest, BuildsItsNodeTreeWithEmptyHands)
    {
        // The camera hangs from the player's node, and the hands and flashlight hang from the
        // camera, so all of them follow the view.
        Player& player = this->world->player;
        EXPECT_EQ(&player.GetSceneNode(), player.cameraNode.parent);
        EXPECT_EQ(&player.cameraNode, player.rightHandNode.parent);
        EXPECT_EQ(&player.cameraNode, player.leftHandNode.parent);
        EXPECT_EQ(&player.cameraNode, player.flashlightNode.parent);
        EXPECT_NE(nullptr, player.cameraNode.GetComponent<BraxEngine::CameraComponent>());
        EXPECT_NE(nullptr, player.flashlightNode.GetComponent<BraxEngine::SpotLightComponent>());
        EXPECT_NE(nullptr, player.flashlightNode.GetComponent<BraxEngine::PointLightComponent>());

        const auto* right = player.rightHandNode.GetComponent<BraxEngine::ModelComponent>();
        const auto* left = player.leftHandNode.GetComponent<BraxEngine::ModelComponent>();
        ASSERT_NE(nullptr, right);
        ASSERT_NE(nullptr, left);
        EXPECT_EQ(nullptr, right->model);
        EXPECT_EQ(nullptr, left->model);
        // The left hand is mirrored by its negative x scale, which reverses triangle winding, so
        // it culls front faces to keep the same faces visible as the right.
        EXPECT_TRUE(right->cullBackFaces);
        EXPECT_FALSE(right->cullFrontFaces);
        EXPECT_FALSE(left->cullBackFaces);
        EXPECT_TRUE(left->cullFrontFaces);
        EXPECT_EQ(glm::vec3(-0.25f, 0.25f, 0.25f), player.leftHandNode.scale);

        // The four models are separate instances with the meshes the hands need.
        const LoadedModel* models[] = {&player.rightPistolModel, &player.leftPistolModel, &player.arModel,
                                       &player.flashlightModel};
        for (const LoadedModel* model : models)
            ASSERT_NE(nullptr, model->model);
        // The two pistols are distinct model objects, not one model shown twice.
        EXPECT_NE(player.rightPistolModel.model, player.leftPistolModel.model);
        EXPECT_GE(player.rightPistolModel.model->meshes.count, 2u);
        EXPECT_GE(player.arModel.model->meshes.count, 1u);
        EXPECT_GE(player.flashlightModel.model->meshes.count, 2u);
        // A mesh without a material is never drawn: every held item shows whole, hand included.
        for (const LoadedModel* model : models)
        {
            for (uint32_t index = 0; index < model->model->meshes.count; ++index)
                EXPECT_NE(nullptr, model->model->meshes[index]->material) << index;
        }

        // The eye stands 1.75 above the feet.
        EXPECT_EQ(glm::vec3(0.0f, 1.75f, 0.0f),
                  player.cameraNode.GetWorldPosition() - player.GetSceneNode().GetWorldPosition());
    }

    TEST_F(PlayerTest, ResetRestoresHealthAndStocksOnly)
    {
        Player& player = this->world->player;
        auto* actor = player.GetSceneNode().GetComponent<ActorComponent>();
        // Every stock is moved away from what Reset gives so the test sees each one restored, and
        // the angles are set so it sees them kept.
        actor->SetMaxHealth(150);
        actor->SetHealth(12);
        player.pistolReserve = 3;
        player.arReserve = 77;
        player.glowSticks = 1;
        player.hasPistol1 = true;
        player.hasAR = true;
        player.Rotate(20.0f, 400.0f);

        player.Reset();

        // The maximum returns to 100 even after being raised.
        EXPECT_EQ(100, player.GetMaxHealth());
        EXPECT_EQ(100, player.GetHealth());
        // Reset stocks: 16 pistol rounds, no rifle rounds and five glow sticks.
        EXPECT_EQ(16u, player.pistolReserve);
        EXPECT_EQ(0u, player.arReserve);
        EXPECT_EQ(5u, player.glowSticks);
        // Items and the view are carried into the new game.
        EXPECT_TRUE(player.hasPistol1);
        EXPECT_FALSE(player.hasPistol2);
        EXPECT_TRUE(player.hasAR);
        EXPECT_FLOAT_EQ(20.0f, player.pitch);
        EXPECT_FLOAT_EQ(400.0f, player.yaw);
    }

    // Rotate adds each turn and clamps pitch to ±90 after every call, while yaw is summed without
    // wrapping. In "up to the limit, then down from it", 80 + 20 = 100 is held at 90 and then 90 −
    // 10 = 80; clamping only the total would give 90.
    TEST_F(PlayerTest, PitchStopsAtStraightUpAndDownWhileYawAccumulates)
    {
        struct Turn
        {
            float pitch;
            float yaw;
        };
        struct Case
        {
            const char* name;
            std::vector<Turn> turns;
            float pitch;
            float yaw;
        };
        const Case cases[] = {
            {"within the limits", {{30.0f, 10.0f}, {-10.0f, 10.0f}}, 20.0f, 20.0f},
            {"one big move up", {{500.0f, 0.0f}}, 90.0f, 0.0f},
            {"one big move down", {{-1000.0f, 0.0f}}, -90.0f, 0.0f},
            {"up to the limit, then down from it", {{80.0f, 0.0f}, {20.0f, 0.0f}, {-10.0f, 0.0f}}, 80.0f, 0.0f},
            {"exactly the limit", {{90.0f, 0.0f}}, 90.0f, 0.0f},
            {"yaw beyond a turn", {{0.0f, 300.0f}, {0.0f, 300.0f}, {0.0f, 300.0f}}, 0.0f, 900.0f},
            {"recoil held at the limit", {{89.5f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.0f}}, 90.0f, 0.0f},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            Player& player = this->world->player;
            // The fixture's one player serves every case, so its angles start at zero each time.
            player.pitch = 0.0f;
            player.yaw = 0.0f;
            for (const Turn& turn : c.turns)
                player.Rotate(turn.pitch, turn.yaw);
            EXPECT_FLOAT_EQ(c.pitch, player.pitch);
            EXPECT_FLOAT_EQ(c.yaw, player.yaw);
            // The eye looks where the angles say: heading first, then pitch about its own side axis.
            const float p = glm::radians(c.pitch);
            const float y = glm::radians(c.yaw);
            // Yaw 0 and pitch 0 give (0, 0, -1), looking along -z. Yaw 90 gives (-1, 0, 0), and
            // pitch 90 gives (0, 1, 0).
            const glm::vec3 expected(-std::sin(y) * std::cos(p), std::sin(p), -std::cos(y) * std::cos(p));
            const glm::vec3 forward = player.GetEyeDirection();
            EXPECT_NEAR(0.0f, glm::length(forward - expected), 1e-4f);
        }
    }

    // Player stocks before and after a pickup; the three flags are pistol 1, pistol 2 and the
    // rifle, written as 0 and 1 in the tables.
    struct Stocks
    {
        int health;
        std::uint32_t pistol;
        std::uint32_t ar;
        std::uint32_t glow;
        bool pistol1;
        bool pistol2;
        bool rifle;
    };

    // Maps a pickup kind to its class. The default branch builds a glow stick for that kind and
    // for any other value.
    std::unique_ptr<Pickup> MakePickup(int kind, World* world)
    {
        switch (kind)
        {
        case Pickup::Pistol: return std::make_unique<Pickup_Pistol>(world);
        case Pickup::AR: return std::make_unique<Pickup_AR>(world);
        case Pickup::Health: return std::make_unique<Pickup_Health>(world);
        case Pickup::PistolAmmoPack: return std::make_unique<Pickup_PistolAmmoPack>(world);
        case Pickup::ARAmmoPack: return std::make_unique<Pickup_ARAmmoPack>(world);
        default: return std::make_unique<Pickup_GlowStick>(world);
        }
    }

    TEST_F(PlayerTest, PickupsByKind)
    {
        // Round figures for the cases: a health pack gives 25, the ammunition packs give 20 and 30
        // rounds, and the caps are 50, 100 and 10.
        GameConfig& config = this->game->config;
        config.pickupsBaseHealthAmount = 25;
        config.pickupsBasePistolAmmoCount = 20;
        config.pickupsBaseARAmmoCount = 30;
        config.playerBaseMaxPistolRounds = 50;
        config.playerBaseMaxARRounds = 100;
        config.playerBaseMaxGlowSticks = 10;

        struct Case
        {
            const char* name;
            int kind;
            Stocks before;
            Stocks after;
            bool taken;
        };
        // Traces from those figures: health 90 + 25 is capped at 100, and pistol rounds 40 + 20
        // stop at 50. A pistol found with both owned acts as a pack, 16 + 20 = 36. A first pistol
        // or rifle only sets its flag and leaves the reserve alone. A pack never lowers a reserve
        // above its maximum and is refused there.
        const Case cases[] = {
            {"health at full stays", Pickup::Health, {100, 16, 0, 0, 0, 0, 0}, {100, 16, 0, 0, 0, 0, 0}, false},
            {"health 90 to 100", Pickup::Health, {90, 16, 0, 0, 0, 0, 0}, {100, 16, 0, 0, 0, 0, 0}, true},
            {"health 50 to 75", Pickup::Health, {50, 16, 0, 0, 0, 0, 0}, {75, 16, 0, 0, 0, 0, 0}, true},
            {"pistol ammo adds", Pickup::PistolAmmoPack, {100, 16, 0, 0, 0, 0, 0}, {100, 36, 0, 0, 0, 0, 0}, true},
            {"pistol ammo capped", Pickup::PistolAmmoPack, {100, 40, 0, 0, 0, 0, 0}, {100, 50, 0, 0, 0, 0, 0}, true},
            {"pistol ammo at max", Pickup::PistolAmmoPack, {100, 50, 0, 0, 0, 0, 0}, {100, 50, 0, 0, 0, 0, 0}, false},
            {"pistol ammo above max", Pickup::PistolAmmoPack, {100, 60, 0, 0, 1, 1, 0}, {100, 60, 0, 0, 1, 1, 0},
             false},
            {"rifle ammo adds", Pickup::ARAmmoPack, {100, 16, 0, 0, 0, 0, 0}, {100, 16, 30, 0, 0, 0, 0}, true},
            {"rifle ammo capped", Pickup::ARAmmoPack, {100, 16, 90, 0, 0, 0, 0}, {100, 16, 100, 0, 0, 0, 0}, true},
            {"rifle ammo at max", Pickup::ARAmmoPack, {100, 16, 100, 0, 0, 0, 0}, {100, 16, 100, 0, 0, 0, 0}, false},
            {"glow stick adds one", Pickup::GlowStick, {100, 16, 0, 3, 0, 0, 0}, {100, 16, 0, 4, 0, 0, 0}, true},
            {"glow stick to max", Pickup::GlowStick, {100, 16, 0, 9, 0, 0, 0}, {100, 16, 0, 10, 0, 0, 0}, true},
            {"glow stick at max", Pickup::GlowStick, {100, 16, 0, 10, 0, 0, 0}, {100, 16, 0, 10, 0, 0, 0}, false},
            {"first pistol", Pickup::Pistol, {100, 16, 0, 0, 0, 0, 0}, {100, 16, 0, 0, 1, 0, 0}, true},
            {"second pistol", Pickup::Pistol, {100, 16, 0, 0, 1, 0, 0}, {100, 16, 0, 0, 1, 1, 0}, true},
            {"pistol as ammo", Pickup::Pistol, {100, 16, 0, 0, 1, 1, 0}, {100, 36, 0, 0, 1, 1, 0}, true},
            {"pistol as ammo at max", Pickup::Pistol, {100, 50, 0, 0, 1, 1, 0}, {100, 50, 0, 0, 1, 1, 0}, false},
            // No condition on this row: a reserve above the maximum is lowered and the pickup stays.
            {"pistol lowers a reserve above max", Pickup::Pistol, {100, 60, 0, 0, 1, 1, 0},
             {100, 50, 0, 0, 1, 1, 0}, false},
            {"first rifle", Pickup::AR, {100, 16, 0, 0, 0, 0, 0}, {100, 16, 0, 0, 0, 0, 1}, true},
            {"rifle as ammo", Pickup::AR, {100, 16, 90, 0, 0, 0, 1}, {100, 16, 100, 0, 0, 0, 1}, true},
            {"rifle as ammo at max", Pickup::AR, {100, 16, 100, 0, 0, 0, 1}, {100, 16, 100, 0, 0, 0, 1}, false},
        };
        Player& player = this->world->player;
        auto* actor = player.GetSceneNode().GetComponent<ActorComponent>();
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            // The maximum is set again in each case because health gains are capped against it.
            actor->SetMaxHealth(100);
            actor->SetHealth(c.before.health);
            player.pistolReserve = c.before.pistol;
            player.arReserve = c.before.ar;
            player.glowSticks = c.before.glow;
            player.hasPistol1 = c.before.pistol1;
            player.hasPistol2 = c.before.pistol2;
            player.hasAR = c.before.rifle;

            // The pickup is built on the fixture's world but not put into the scene;
            // HandlePickup's result says whether it was taken.
            std::unique_ptr<Pickup> pickup = MakePickup(c.kind, this->world);
            EXPECT_EQ(c.taken, player.HandlePickup(*pickup));

            EXPECT_EQ(c.after.health, player.GetHealth());
            EXPECT_EQ(c.after.pistol, player.pistolReserve);
            EXPECT_EQ(c.after.ar, player.arReserve);
            EXPECT_EQ(c.after.glow, player.glowSticks);
            EXPECT_EQ(c.after.pistol1, player.hasPistol1);
            EXPECT_EQ(c.after.pistol2, player.hasPistol2);
            EXPECT_EQ(c.after.rifle, player.hasAR);
        }
    }

    TEST_F(PlayerTest, ATouchedPickupIsTakenOnlyWhenItGives)
    {
        // Gravity is off so both pickups stay where they spawn, within touch of the player after
        // one step.
        this->game->config.pickupsBaseHealthAmount = 25;
        this->game->config.playerBaseMaxGlowSticks = 10;
        this->world->scene.SetGravity(0.0f, 0.0f, 0.0f);
        PlacePlayer(glm::vec3(0.0f, 0.0f, 0.0f));
        Player& player = this->world->player;
        player.GetSceneNode().GetComponent<ActorComponent>()->SetHealth(90);
        player.glowSticks = 10;

        // Health 90 + 25 is capped at 100 and the pack is taken. Glow sticks are already at the
        // cap of 10, so that pickup gives nothing.
        Pickup* health = this->world->SpawnHealthPickup(glm::vec3(0.0f, 1.0f, 0.0f));
        Pickup* glow = this->world->SpawnGlowStickPickup(glm::vec3(0.0f, 1.0f, 0.3f));
        Step(0.01);

        EXPECT_EQ(100, player.GetHealth());
        EXPECT_EQ(10u, player.glowSticks);
        // The glow stick stays listed and visible; the health pack went to the collector.
        ASSERT_NE(nullptr, this->world->spawnedObjects.root);
        // Exactly one entry is left in the spawned list, and it is the glow stick.
        EXPECT_EQ(glow, this->world->spawnedObjects.root->value);
        EXPECT_EQ(nullptr, this->world->spawnedObjects.root->next);
        EXPECT_TRUE(glow->GetSceneNode().IsVisible());
        (void)health;
    }

    TEST_F(PlayerTest, TheLitExitIsReportedEveryUpdateWhileTouched)
    {
        this->world->scene.SetGravity(0.0f, 0.0f, 0.0f);
        PlacePlayer(glm::vec3(0.0f, 0.0f, 0.0f));
        // 1.5 above the player's feet, within touch of the player.
        this->world->exitMarker.SetPosition(0.0f, 1.5f, 0.0f);
        this->world->scene.AddSceneNode(this->world->exitMarker);

        // Without power, the touched exit is never reported.
        Step(0.01);
        Step(0.01);
        EXPECT_EQ(0, this->game->exitReports);

        // Once power is on, each step reports the exit again: one report per update, not one per
        // touch.
        this->world->power = true;
        Step(0.01);
        EXPECT_EQ(1, this->game->exitReports);
        Step(0.01);
        EXPECT_EQ(2, this->game->exitReports);
    }

    TEST_F(PlayerTest, UseSwitchReachesThreeUnitsThroughWallsEnemiesAndPickups)
    {
        // What stands between the eye and the switch in a case.
        enum Blocker
        {
            Nothing,
            Wall,
            APickup,
            AnEnemy
        };
        struct Case
        {
            const char* name;
            // The z of the switch box's face towards the player (who looks along -z from z 0).
            float faceZ;
            Blocker blocker;
            bool activated;
        };
        // Reach is three units from the eye at z 0: a face at -2.95 is reached and one at -3.05 is
        // not, whatever stands nearer on the way.
        const Case cases[] = {
            {"close", -1.0f, Nothing, true},
            {"behind a wall", -2.5f, Wall, true},
            {"behind a pickup", -2.5f, APickup, true},
            {"behind an enemy", -2.8f, AnEnemy, true},
            {"just within reach", -2.95f, Nothing, true},
            {"just out of reach", -3.05f, Nothing, false},
            {"out of reach behind a wall", -3.5f, Wall, false},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            // The world and the fixture's walls are emptied so each case builds its own layout.
            this->world->Clear();
            this->walls.clear();
            PlacePlayer(glm::vec3(0.0f, 0.0f, 0.0f));
            this->world->player.pitch = 0.0f;
            this->world->player.yaw = 0.0f;
            // Rotate with zero turns applies the reset angles to the view.
            this->world->player.Rotate(0.0f, 0.0f);
            if (c.blocker == Wall)
                AddWall(glm::vec3(0.0f, 2.0f, -0.8f), glm::vec3(2.0f, 2.0f, 0.1f));
            else if (c.blocker == APickup)
                this->world->SpawnHealthPickup(glm::vec3(0.0f, 1.5f, -1.2f));
            else if (c.blocker == AnEnemy)
                this->world->SpawnEnemy(glm::vec3(0.0f, 1.0f, -1.5f));

            // The switch's box is 0.25 deep, 2 up and 4 along -z from its node.
            Switch* powerSwitch = this->world->CreateSwitch();
            // The box reaches 4 along -z and is 0.25 deep, so a node at faceZ − 0.25 + 4 puts the
            // near face at faceZ. For a faceZ of -1 the node is at z 2.75.
            powerSwitch->GetSceneNode().SetPosition(0.0f, -0.25f, c.faceZ - 0.25f + 4.0f);
            this->world->scene.AddSceneNode(powerSwitch->GetSceneNode());

            // The blocker is really on the ray for anything but the use ray's mask.
            if (c.blocker != Nothing)
            {
                // Group and mask of -1 set every bit, so this ray meets anything but the player's
                // own node.
                BraxEngine::ClosestRayExceptMeTestCallback everything(&this->world->player.GetSceneNode(), -1, -1);
                const glm::vec3 eye = this->world->player.GetEyePosition();
                this->world->scene.RayTest(eye, eye + 3.0f * this->world->player.GetEyeDirection(), everything);
                ASSERT_NE(nullptr, everything.hitNode);
                EXPECT_NE(&powerSwitch->GetSceneNode(), everything.hitNode);
            }

            this->world->player.UseSwitch();
            EXPECT_EQ(c.activated, powerSwitch->activated);
            // Turning the switch on is what powers the world.
            EXPECT_EQ(c.activated, this->world->power);
        }
    }

    TEST_F(PlayerTest, DeathEndsTheGameOnce)
    {
        Player& player = this->world->player;
        EXPECT_FALSE(this->game->gameOver);
        // Damage beyond the player's health kills the player, which sets the game over.
        player.GetSceneNode().GetComponent<ActorComponent>()->ApplyDamage(1000);
        EXPECT_TRUE(this->game->gameOver);
        // A second death call leaves the game over; the test checks only that the flag stays set.
        player.OnDeath();
        EXPECT_TRUE(this->game->gameOver);
    }
}
