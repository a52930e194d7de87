/*
 * Checks the power switch built from the loaded game config. The tests cover its marker component
 * pointing back at the switch, its static box collider and collision filter, and its lever's idle
 * and switch animations. They also check where its box lands when the switch is turned onto each
 * side of a level segment. The fixture loads GameConfig after GameDataTest's setup and stops the
 * test if loading fails, since the animation key ranges come from it.
 */
#include "GameDataTest.h"

#include "CellRotation.h"
#include "GameConfig.h"
#include "LevelSegment.h"
#include "Switch.h"
#include "SwitchComponent.h"

#include <BraxEngine/DynamicsComponent.h>
#include <BraxEngine/Model.h>

#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include <vector>

namespace
{
    class SwitchTest : public GameDataTest
    {
    protected:
        void SetUp() override
        {
            GameDataTest::SetUp();
            ASSERT_TRUE(this->config.Load());
        }

        GameConfig config;
    };

    // Lists the key frame index of each playback entry in playback order.
    std::vector<uint32_t> PlayedKeys(const BraxEngine::Model& model)
    {
        std::vector<uint32_t> keys;
        for (uint32_t index = 0; index < model.animation.playback.count; ++index)
            keys.push_back(model.animation.playback[index].keyFrameIndex);
        return keys;
    }

    // Inclusive range: KeyRange(2, 4) is {2, 3, 4}, and first > last gives an empty list.
    std::vector<uint32_t> KeyRange(int first, int last)
    {
        std::vector<uint32_t> keys;
        for (int key = first; key <= last; ++key)
            keys.push_back(static_cast<uint32_t>(key));
        return keys;
    }
}

TEST_F(SwitchTest, SwitchIsAStaticBoxOnlyThePlayerMeetsWithItsLeverAtRest)
{
    // Built with a null first argument, the switch still has its marker, collider and animated
    // model.
    Switch powerSwitch(nullptr, this->config);
    EXPECT_FALSE(powerSwitch.activated);
    const auto* marker = powerSwitch.sceneNode.GetComponent<SwitchComponent>();
    ASSERT_NE(nullptr, marker);
    EXPECT_EQ(&powerSwitch, marker->powerSwitch);

    auto* dynamics = powerSwitch.sceneNode.GetComponent<BraxEngine::DynamicsComponent>();
    ASSERT_NE(nullptr, dynamics);
    ASSERT_EQ(1, dynamics->GetCollisionShape()->getNumChildShapes());
    const auto* box = dynamic_cast<const btBoxShape*>(dynamics->GetCollisionShape()->getChildShape(0));
    ASSERT_NE(nullptr, box);
    // Half extents include the collision margin. The box sits 2 up and 4 along -z from the node's
    // origin, and mass 0 makes it static.
    EXPECT_EQ(btVector3(0.75f, 0.5f, 0.25f), box->getHalfExtentsWithMargin());
    EXPECT_EQ(btVector3(0.0f, 2.0f, -4.0f), dynamics->GetCollisionShape()->getChildTransform(0).getOrigin());
    EXPECT_EQ(0.0f, dynamics->GetMass());
    EXPECT_EQ(72, dynamics->GetCollisionGroup());
    EXPECT_EQ(2, dynamics->GetCollisionMask());
    // The player's body (group 2) meets it; an enemy's (group 4, mask 14) does not.
    EXPECT_TRUE((dynamics->GetCollisionGroup() & (8 | 16 | 4 | 64)) && (2 & dynamics->GetCollisionMask()));
    EXPECT_FALSE((dynamics->GetCollisionGroup() & (8 | 4 | 2)) && (4 & dynamics->GetCollisionMask()));

    const BraxEngine::Model* model = powerSwitch.sceneNode.GetComponent<BraxEngine::ModelComponent>()->model;
    ASSERT_NE(nullptr, model);
    // A newly built switch is already playing the config's idle key range.
    EXPECT_TRUE(model->animation.playing);
    EXPECT_EQ(KeyRange(this->config.animationsPowerSwitchIdleStart, this->config.animationsPowerSwitchIdleEnd),
              PlayedKeys(*model));
}

TEST_F(SwitchTest, ActivatingTwicePlaysTheLeverOnce)
{
    Switch powerSwitch(nullptr, this->config);
    BraxEngine::Model* model = powerSwitch.sceneNode.GetComponent<BraxEngine::ModelComponent>()->model;
    powerSwitch.Activate();
    EXPECT_TRUE(powerSwitch.activated);
    const std::vector<uint32_t> lever =
        KeyRange(this->config.animationsPowerSwitchSwitchStart, this->config.animationsPowerSwitchSwitchEnd);
    EXPECT_EQ(lever, PlayedKeys(*model));
    // Advances the lever a quarter second, so that a restart by the second Activate would show as
    // a changed time.
    model->Update(0.25);
    const double time = model->animation.time;
    powerSwitch.Activate();
    EXPECT_TRUE(powerSwitch.activated);
    EXPECT_EQ(lever, PlayedKeys(*model));
    EXPECT_EQ(time, model->animation.time);
}

// Hung on a cell's side with that side's angle, the box stands against the wall.
TEST_F(SwitchTest, TurnedSwitchHangsOnItsWall)
{
    struct Case { float angle; glm::vec3 centre; };
    // The four centres lie 4 units from (16, 2, 24), one on each side and all 2 units up, matching
    // the box's (0, 2, -4) offset turned by each angle.
    const Case cases[] = {
        {0.0f, {16.0f, 2.0f, 20.0f}},
        {90.0f, {20.0f, 2.0f, 24.0f}},
        {180.0f, {16.0f, 2.0f, 28.0f}},
        {270.0f, {12.0f, 2.0f, 24.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.angle);
        LevelSegment segment(2, 3);
        Switch powerSwitch(nullptr, this->config);
        powerSwitch.sceneNode.SetOrientation(CellRotation(c.angle));
        segment.node.AttachChild(powerSwitch.sceneNode);
        std::vector<float> vertices;
        std::vector<int> indices;
        // The vertices come out with the segment's and the switch's transforms applied, which is
        // why the expected centres carry the segment's offset.
        ASSERT_TRUE(powerSwitch.sceneNode.GetComponent<BraxEngine::DynamicsComponent>()->AppendBoxTriangles(vertices,
                                                                                                            indices));
        glm::vec3 sum(0.0f);
        for (size_t index = 0; index + 2 < vertices.size(); index += 3)
            sum += glm::vec3(vertices[index], vertices[index + 1], vertices[index + 2]);
        // Dividing by 8 treats the appended vertices as the box's eight corners, whose mean is the
        // box centre.
        const glm::vec3 centre = sum / 8.0f;
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(c.centre[axis], centre[axis], 1e-4f) << axis;
        // Detaches the switch before this iteration's segment and switch leave scope.
        segment.node.DetachChild(powerSwitch.sceneNode);
    }
}
