/*
 * Tests how the player holds, fires, reloads and switches weapons, the flashlight and glow sticks,
 * and where the held models land on screen. The fixture sets round tuning figures, puts the game
 * clock at 10, and gives the player both pistols, the rifle with a full magazine and the
 * flashlight. Each test then drives Player's select, fire, reload and update calls and reads the
 * hands, magazines and flags. The last test projects every vertex of a held model through the
 * player's own camera into normalised device coordinates.
 */
#include "WorldFixture.h"

#include "DisplayProjection.h"
#include "GlowStick.h"

#include <BraxEngine/CameraComponent.h>
#include <BraxEngine/Mesh.h>
#include <BraxEngine/Model.h>
#include <BraxEngine/ModelComponent.h>
#include <BraxEngine/PointLightComponent.h>
#include <BraxEngine/SpotLightComponent.h>

#include <BraxEngine/VertexArray.h>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <cmath>
#include <string>

namespace
{
    // A player with both pistols and the rifle owned, at game time 10, with
    // round figures for the tuning.
    class PlayerWeaponsTest : public WorldFixture
    {
    protected:
        // Fire rates of 0.25 and 0.1 s and reload times of 1.5 and 2 s, against a clock at 10,
        // keep the timings in the tests easy to trace.
        void SetUp() override
        {
            WorldFixture::SetUp();
            GameConfig& config = this->game->config;
            config.pistolBaseMagazineSize = 10;
            config.pistolBaseRecoil = 2.0f;
            config.pistolBaseReloadSpeed = 1.5f;
            config.pistolBaseFireRate = 0.25f;
            config.arBaseMagazineSize = 30;
            config.arBaseRecoil = 1.0f;
            config.arBaseReloadSpeed = 2.0f;
            config.arBaseFireRate = 0.1f;
            this->game->totalTime = 10.0;
            PlacePlayer(glm::vec3(0.0f, 0.5f, 0.0f));
            Player& player = this->world->player;
            // The first call gives pistol 1 and the second gives pistol 2, each with a full
            // magazine of 10.
            player.PickUpPistol();
            player.PickUpPistol();
            // The rifle is owned by flag alone, so its magazine is filled by hand.
            player.hasAR = true;
            player.ar.magazine = 30;
            player.hasFlashlight = true;
        }

        Player& player() { return this->world->player; }
        const BraxEngine::Model* ShownRight() { return Shown(player().rightHandNode); }
        const BraxEngine::Model* ShownLeft() { return Shown(player().leftHandNode); }
        // The model shown on a hand, or null while the hand is empty.
        static const BraxEngine::Model* Shown(BraxEngine::SceneNode& hand)
        {
            return hand.GetComponent<BraxEngine::ModelComponent>()->model;
        }
    };

    TEST_F(PlayerWeaponsTest, PickedUpPistolsComeWithFullMagazinesButStayOutOfTheHands)
    {
        EXPECT_TRUE(player().hasPistol1);
        EXPECT_TRUE(player().hasPistol2);
        EXPECT_EQ(10, player().pistol1.magazine);
        EXPECT_EQ(10, player().pistol2.magazine);
        EXPECT_EQ(nullptr, player().rightItem);
        EXPECT_EQ(nullptr, ShownRight());
        player().SelectPistol();
        EXPECT_EQ(&player().pistol1, player().rightItem);
        EXPECT_EQ(&player().pistol2, player().leftItem);
        EXPECT_EQ(player().rightPistolModel.model, ShownRight());
        EXPECT_EQ(player().leftPistolModel.model, ShownLeft());
    }

    // One recoil of 2 raises the pitch whenever either pistol fires; with both empty nothing fires
    // and pitch stays at 0. A hand reloads once its magazine is empty, whether it was empty before
    // the shot or became empty after it.
    TEST_F(PlayerWeaponsTest, OneClickFiresBothPistolsWithOneRecoil)
    {
        struct Case
        {
            const char* name;
            int right;
            int left;
            int rightAfter;
            int leftAfter;
            float pitch;
            bool rightReloading;
        };
        const Case cases[] = {
            {"both loaded", 10, 10, 9, 9, 2.0f, false},
            {"right empty, left loaded", 0, 10, 0, 9, 2.0f, true},
            {"right loaded, left empty", 10, 0, 9, 0, 2.0f, false},
            {"the last rounds", 1, 1, 0, 0, 2.0f, true},
            {"both empty", 0, 0, 0, 0, 0.0f, true},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            Player& p = player();
            // Emptying both hands and selecting again gives each case the same start.
            p.UnequipRight();
            p.UnequipLeft();
            p.SelectPistol();
            p.pitch = 0.0f;
            p.yaw = 0.0f;
            p.Rotate(0.0f, 0.0f);
            p.pistol1.magazine = c.right;
            p.pistol2.magazine = c.left;
            // A last shot at time 0 is far beyond the 0.25 s fire rate at time 10.
            p.pistol1.lastFireTime = 0.0;
            p.pistol2.lastFireTime = 0.0;

            p.Fire(false);

            EXPECT_EQ(c.rightAfter, p.pistol1.magazine);
            EXPECT_EQ(c.leftAfter, p.pistol2.magazine);
            EXPECT_FLOAT_EQ(c.pitch, p.pitch);
            EXPECT_EQ(c.rightReloading, p.rightReloading);
            EXPECT_EQ(c.leftAfter == 0, p.leftReloading);
        }
    }

    TEST_F(PlayerWeaponsTest, HeldFireWaitsForTheFireRateWhileClicksDoNot)
    {
        // A click fires at 10, taking the magazine from 30 to 29. Held fire at the same moment
        // waits for the 0.1 s rate, but another click does not; 0.2 s later, held fire shoots
        // again.
        player().SelectAR();
        player().Fire(false);
        player().Fire(true);
        EXPECT_EQ(29, player().ar.magazine);
        player().Fire(false);
        EXPECT_EQ(28, player().ar.magazine);
        this->game->totalTime += 0.2;
        player().Fire(true);
        EXPECT_EQ(27, player().ar.magazine);
    }

    TEST_F(PlayerWeaponsTest, AnEmptiedMagazineReloadsFromTheReserveAfterTheReloadTime)
    {
        Player& p = player();
        p.SelectAR();
        p.ar.magazine = 1;
        p.arReserve = 45;
        // The last round empties the magazine, which starts a reload at the current time, 10.
        p.Fire(false);
        EXPECT_EQ(0, p.ar.magazine);
        EXPECT_TRUE(p.rightReloading);
        EXPECT_DOUBLE_EQ(10.0, p.ar.reloadStartTime);

        // One second into a two-second reload, nothing has moved.
        this->game->totalTime = 11.0;
        p.OnUpdate(0.0);
        EXPECT_EQ(0, p.ar.magazine);
        EXPECT_TRUE(p.rightReloading);
        // While the reload runs the rifle does not fire.
        p.Fire(false);
        EXPECT_EQ(0, p.ar.magazine);

        // At 12.5 the reload is done: 30 rounds come from the reserve of 45, leaving 15.
        this->game->totalTime = 12.5;
        p.OnUpdate(0.0);
        EXPECT_EQ(30, p.ar.magazine);
        EXPECT_EQ(15u, p.arReserve);
        EXPECT_FALSE(p.rightReloading);

        // A reload with a full magazine runs and moves nothing; a short reserve gives what it has.
        struct Case
        {
            int magazine;
            std::uint32_t reserve;
            int magazineAfter;
            std::uint32_t reserveAfter;
        };
        // Each case gives the magazine and reserve before, then after. A magazine of 25 with 15 in
        // reserve takes 5; a magazine of 5 with 10 in reserve takes all 10 and reaches only 15.
        const Case cases[] = {{30, 15, 30, 15}, {25, 15, 30, 10}, {5, 10, 15, 0}, {0, 0, 0, 0}};
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.magazine);
            p.ar.magazine = c.magazine;
            p.arReserve = c.reserve;
            p.Reload();
            EXPECT_TRUE(p.rightReloading);
            // 2.5 s is past the rifle's 2 s reload.
            this->game->totalTime += 2.5;
            p.OnUpdate(0.0);
            EXPECT_FALSE(p.rightReloading);
            EXPECT_EQ(c.magazineAfter, p.ar.magazine);
            EXPECT_EQ(c.reserveAfter, p.arReserve);
        }
    }

    TEST_F(PlayerWeaponsTest, AReloadStartedOnTheRifleCompletesOnPistolOneAfterASwitch)
    {
        Player& p = player();
        p.SelectAR();
        p.ar.magazine = 5;
        p.arReserve = 100;
        p.Reload();
        ASSERT_TRUE(p.rightReloading);

        // Pistol 1 is 8 rounds short, and the reserve covers them.
        p.pistol1.magazine = 2;
        p.pistolReserve = 16;
        p.SelectPistol();
        EXPECT_EQ(&p.pistol1, p.rightItem);
        EXPECT_TRUE(p.rightReloading);

        // Pistol 1's own reload start time is 0, so the hand's reload completes on it at once.
        this->game->totalTime = 10.1;
        p.OnUpdate(0.0);
        EXPECT_FALSE(p.rightReloading);
        // 2 + 8 = 10 come from the pistol reserve, leaving 16 − 8 = 8, while the rifle keeps its 5
        // and 100.
        EXPECT_EQ(10, p.pistol1.magazine);
        EXPECT_EQ(8u, p.pistolReserve);
        EXPECT_EQ(5, p.ar.magazine);
        EXPECT_EQ(100u, p.arReserve);
    }

    TEST_F(PlayerWeaponsTest, HandsFollowTheSelections)
    {
        Player& p = player();
        // The flashlight goes to the left hand and pistol 1 stays in the right.
        p.SelectFlashlight();
        EXPECT_EQ(&p.pistol1, p.rightItem);
        EXPECT_EQ(&p.flashlight, p.leftItem);
        EXPECT_TRUE(p.flashlightNode.IsVisible());
        EXPECT_EQ(p.flashlightModel.model, ShownLeft());

        // The rifle is held alone and puts the light out.
        p.SelectAR();
        EXPECT_EQ(&p.ar, p.rightItem);
        EXPECT_EQ(nullptr, p.leftItem);
        EXPECT_FALSE(p.flashlightNode.IsVisible());
        EXPECT_EQ(p.arModel.model, ShownRight());
        EXPECT_EQ(nullptr, ShownLeft());

        // The flashlight puts the rifle away and takes pistol 1.
        p.SelectFlashlight();
        EXPECT_EQ(&p.pistol1, p.rightItem);
        EXPECT_EQ(&p.flashlight, p.leftItem);
        EXPECT_EQ(p.rightPistolModel.model, ShownRight());

        // Off again: pistol 2 comes back into the left hand.
        p.FlashlightOff();
        EXPECT_EQ(&p.pistol2, p.leftItem);
        EXPECT_FALSE(p.flashlightNode.IsVisible());
        EXPECT_EQ(p.leftPistolModel.model, ShownLeft());

        // Selecting the rifle cancels a reload running in the right hand.
        p.pistol1.magazine = 0;
        p.Reload();
        EXPECT_TRUE(p.rightReloading);
        p.SelectAR();
        EXPECT_FALSE(p.rightReloading);
        // The pistol's reload start time goes back to 0.
        EXPECT_DOUBLE_EQ(0.0, p.pistol1.reloadStartTime);
    }

    TEST_F(PlayerWeaponsTest, TheFlashlightTakesItsLightsFromTheConfiguration)
    {
        GameConfig& config = this->game->config;
        // An inner angle of 30 and an outer angle of 20: the inner angle exceeds the outer one.
        config.flashlightColourR = 0.5f;
        config.flashlightColourG = 1.0f;
        config.flashlightColourB = 0.25f;
        config.flashlightInnerAngle = 30.0f;
        config.flashlightOuterAngle = 20.0f;
        player().SelectFlashlight();
        const auto* spot = player().flashlightNode.GetComponent<BraxEngine::SpotLightComponent>();
        const auto* fill = player().flashlightNode.GetComponent<BraxEngine::PointLightComponent>();
        EXPECT_EQ(glm::vec3(0.5f, 1.0f, 0.25f), spot->colour);
        // An inner angle wider than the outer one is held to it.
        EXPECT_FLOAT_EQ(20.0f, spot->innerAngle);
        EXPECT_FLOAT_EQ(20.0f, spot->outerAngle);
        // The fill light is the flashlight colour at a tenth: 0.5, 1 and 0.25 give 0.05, 0.1 and
        // 0.025.
        EXPECT_NEAR(0.0f, glm::length(fill->colour - glm::vec3(0.05f, 0.1f, 0.025f)), 1e-6f);
        EXPECT_FLOAT_EQ(16.0f, fill->quadraticAttenuation);
    }

    TEST_F(PlayerWeaponsTest, GlowSticksAreThrownWhileThereAreAny)
    {
        player().glowSticks = 1;
        player().ThrowGlowStick();
        // The second throw finds none left and adds nothing.
        player().ThrowGlowStick();
        EXPECT_EQ(0u, player().glowSticks);
        EXPECT_EQ(1u, ObjectsInScene<GlowStick>().size());
    }
}

namespace
{
    // Where a held item lands on the screen: the share of its vertices inside
    // the picture and the bounds of those, in normalised device coordinates.
    struct ScreenFootprint
    {
        // Every vertex looked at, whether behind the camera or not.
        uint32_t vertices = 0;
        // The vertices that fall inside the clip cube.
        uint32_t shown = 0;
        // The bounds start inverted at +1 and -1 so the first shown vertex sets both; with none
        // shown, low stays above high.
        glm::vec2 low = glm::vec2(1.0f);
        glm::vec2 high = glm::vec2(-1.0f);
    };

    // Adds one mesh's vertex positions, taken through toClip, to the footprint.
    void AddMesh(const BraxEngine::Mesh& mesh, const glm::mat4& toClip, ScreenFootprint& footprint)
    {
        // A playing model is drawn from its skinned copy.
        const BraxEngine::VertexArray* geometry =
            mesh.skinning != nullptr ? mesh.skinning->skinnedGeometry[0] : mesh.geometry;
        int offset = 0, size = 0;
        // Attribute 0 must exist; its offset is read as the position.
        ASSERT_TRUE(geometry->format.GetAttributeOffsetAndSize(0, offset, size));
        const int stride = geometry->format.GetSize();
        for (uint32_t index = 0; index < geometry->vertexCount; ++index)
        {
            // The pointer steps through floats, so the format's size and the attribute's offset
            // are used as float counts.
            const float* p = geometry->vertices + index * stride + offset;
            const glm::vec4 clip = toClip * glm::vec4(p[0], p[1], p[2], 1.0f);
            ++footprint.vertices;
            // A w at or below zero lies behind the camera, so the vertex is counted but not shown.
            if (clip.w <= 0.0f)
                continue;
            const glm::vec3 ndc = glm::vec3(clip) / clip.w;
            // A vertex outside the −1..1 cube is clipped.
            if (std::fabs(ndc.x) > 1.0f || std::fabs(ndc.y) > 1.0f || std::fabs(ndc.z) > 1.0f)
                continue;
            ++footprint.shown;
            footprint.low = glm::min(footprint.low, glm::vec2(ndc));
            footprint.high = glm::max(footprint.high, glm::vec2(ndc));
        }
    }

    // The items in the hands must be seen through the game's own camera: in
    // the lower corner of their side, clear of the crosshair.
    TEST_F(PlayerWeaponsTest, HeldItemsShowInTheLowerCornersOfThePicture)
    {
        auto* camera = player().cameraNode.GetComponent<BraxEngine::CameraComponent>();
        SetDisplayProjection(*camera, this->game->config);
        // "Display.FOV = 90": a picture 45 degrees high.
        ASSERT_FLOAT_EQ(90.0f, this->game->config.displayFOV);
        EXPECT_NEAR(1.0 / std::tan(glm::radians(22.5)), camera->projection[1][1], 1e-5);
        // A hand's vertices reach clip space through this matrix times the hand's world transform.
        const glm::mat4 viewProjection = camera->projection * camera->GetViewMatrix();

        struct Case
        {
            const char* name;
            void (Player::*select)();
            BraxEngine::SceneNode Player::*hand;
            // Side is +1 for the right hand and -1 for the left, so one comparison on low.x serves
            // both: the right hand needs low.x above 0.2, the left hand below -0.2.
            float side;
        };
        const Case cases[] = {
            {"pistol, right hand", &Player::SelectPistol, &Player::rightHandNode, 1.0f},
            {"pistol, left hand", &Player::SelectPistol, &Player::leftHandNode, -1.0f},
            {"rifle", &Player::SelectAR, &Player::rightHandNode, 1.0f},
            {"flashlight", &Player::SelectFlashlight, &Player::leftHandNode, -1.0f},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            (player().*c.select)();
            BraxEngine::SceneNode& hand = player().*c.hand;
            BraxEngine::Model* model = hand.GetComponent<BraxEngine::ModelComponent>()->model;
            ASSERT_NE(nullptr, model);
            // Updating the model, then each mesh's skinned copy, makes AddMesh read the current
            // pose.
            model->Update(0.0);
            ScreenFootprint footprint;
            for (uint32_t index = 0; index < model->meshes.count; ++index)
            {
                model->meshes[index]->UpdateSkinnedGeometry();
                AddMesh(*model->meshes[index], viewProjection * hand.GetWorldTransform(), footprint);
            }
            const std::string where = "shown " + std::to_string(footprint.shown) + " of " +
                                      std::to_string(footprint.vertices) + ", x " + std::to_string(footprint.low.x) +
                                      ".." + std::to_string(footprint.high.x) + ", y " +
                                      std::to_string(footprint.low.y) + ".." + std::to_string(footprint.high.y);
            // At least a quarter of the vertices must be on screen.
            EXPECT_GE(footprint.shown * 4, footprint.vertices) << where;
            EXPECT_GT(c.side * footprint.low.x, 0.2f) << where;
            // The top of the shown part must lie between -0.2 and -0.8 in y: in the lower half,
            // below the crosshair.
            EXPECT_LT(footprint.high.y, -0.2f) << where;
            EXPECT_GT(footprint.high.y, -0.8f) << where;
        }
    }
}
