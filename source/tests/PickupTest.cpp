/*
 * Tests the scene nodes that the six pickup kinds build, with no world behind them. Each pickup
 * carries a marker component pointing back to it, a model it does not own, a dynamic body whose
 * compound shape holds one box, and a proximity sphere. The tests check their sizes, mass and
 * collision filters, then check that a deleted pickup's node leaves the scene while the model is
 * still on it.
 */
#include "GameDataTest.h"

#include "Pickup.h"
#include "PickupComponent.h"

#include <BraxEngine/DynamicsComponent.h>
#include <BraxEngine/Model.h>
#include <BraxEngine/ProximityComponent.h>

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <functional>
#include <memory>

namespace
{
    using PickupTest = GameDataTest;
}

TEST_F(PickupTest, EachKindHasItsModelBodyBoxAndCollectingSphere)
{
    struct Case
    {
        const char* name;
        std::function<Pickup*()> create;
        int kind;
        btVector3 half;
        btVector3 offset;
    };
    // Each case gives the kind number, the box's half extents and the box's offset inside the
    // compound shape.
    const Case cases[] = {
        {"pistol", [] { return new Pickup_Pistol(nullptr); }, 1, {0.5f, 0.25f, 0.5f}, {0, 0, 0}},
        {"rifle", [] { return new Pickup_AR(nullptr); }, 2, {0.5f, 0.25f, 0.5f}, {0, 0, 0}},
        {"health", [] { return new Pickup_Health(nullptr); }, 3, {0.2f, 0.1f, 0.2f}, {0, 0.05f, 0}},
        {"pistol ammunition", [] { return new Pickup_PistolAmmoPack(nullptr); }, 4, {0.5f, 0.25f, 0.5f}, {0, 0.125f, 0}},
        {"rifle ammunition", [] { return new Pickup_ARAmmoPack(nullptr); }, 5, {0.25f, 0.25f, 0.5f}, {0, 0.125f, 0}},
        {"glow stick", [] { return new Pickup_GlowStick(nullptr); }, 6, {0.1f, 0.1f, 0.4f}, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A null world: building the node needs none.
        std::unique_ptr<Pickup> pickup(c.create());
        EXPECT_EQ(c.kind, pickup->kind);
        BraxEngine::SceneNode& node = pickup->sceneNode;

        const auto* marker = node.GetComponent<PickupComponent>();
        ASSERT_NE(nullptr, marker);
        EXPECT_EQ(pickup.get(), marker->pickup);

        const auto* model = node.GetComponent<BraxEngine::ModelComponent>();
        ASSERT_NE(nullptr, model);
        ASSERT_NE(nullptr, model->model);
        // The model is not owned, so the component does not delete it with the node.
        EXPECT_FALSE(model->ownsModel);
        EXPECT_GE(model->model->meshes.count, 1u);

        auto* dynamics = node.GetComponent<BraxEngine::DynamicsComponent>();
        ASSERT_NE(nullptr, dynamics);
        ASSERT_EQ(1, dynamics->GetCollisionShape()->getNumChildShapes());
        const auto* box = dynamic_cast<const btBoxShape*>(dynamics->GetCollisionShape()->getChildShape(0));
        ASSERT_NE(nullptr, box);
        // A Bullet box stores its half extents less the margin; this call adds the margin back,
        // giving the size the box was built with.
        const btVector3 half = box->getHalfExtentsWithMargin();
        const btVector3 offset = dynamics->GetCollisionShape()->getChildTransform(0).getOrigin();
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_NEAR(c.half[axis], half[axis], 1e-6f) << axis;
            EXPECT_NEAR(c.offset[axis], offset[axis], 1e-6f) << axis;
        }
        EXPECT_EQ(0.25f, dynamics->GetMass());
        // 1 / 0.25 = 4, so the body is dynamic with exactly that mass.
        EXPECT_FLOAT_EQ(4.0f, dynamics->GetRigidBody()->getInvMass());
        // The box gives the body its inertia: it tumbles when it falls.
        EXPECT_GT(dynamics->GetRigidBody()->getInvInertiaDiagLocal().x(), 0.0f);
        EXPECT_EQ(1.0f, dynamics->GetRigidBody()->getFriction());
        // Group 16 with mask 56, that is 8 | 16 | 32: level geometry, other pickups and enemy rays
        // in the next test's table.
        EXPECT_EQ(16, dynamics->GetCollisionGroup());
        EXPECT_EQ(56, dynamics->GetCollisionMask());

        auto* proximity = node.GetComponent<BraxEngine::ProximityComponent>();
        ASSERT_NE(nullptr, proximity);
        const auto* sphere = dynamic_cast<const btSphereShape*>(proximity->GetCollisionShape());
        ASSERT_NE(nullptr, sphere);
        EXPECT_FLOAT_EQ(0.75f, sphere->getRadius());
        EXPECT_EQ(16, proximity->GetCollisionGroup());
        // Mask 2: the sphere only reports the player's group.
        EXPECT_EQ(2, proximity->GetCollisionMask());
    }
}

// Pickups meet level geometry, each other and enemies' rays; the player, the
// enemies and glow sticks pass through them, and only the player collects.
TEST_F(PickupTest, CollisionFiltersMeetOnlyTheirPartners)
{
    // Each side must accept the other, as in Bullet's broadphase filter. For the body (16, 56) and
    // level geometry (8, 54), 16 & 54 = 16 and 8 & 56 = 8, so they meet. The sphere (16, 2) misses
    // level geometry because 8 & 2 = 0. For the player (2, 94) the body fails on 2 & 56 = 0 while
    // the sphere passes.
    auto meets = [](int groupA, int maskA, int groupB, int maskB) {
        return (groupA & maskB) != 0 && (groupB & maskA) != 0;
    };
    struct Case { const char* name; int group; int mask; bool body; bool sphere; };
    const Case cases[] = {
        {"level geometry", 8, 54, true, false},
        {"another pickup", 16, 56, true, false},
        {"enemy ray", 32, 8 | 16 | 2, true, false},
        {"player", 2, 8 | 16 | 4 | 64, false, true},
        {"enemy", 4, 8 | 4 | 2, false, false},
    };
    // A health pickup stands for all kinds; the first test shows that every kind has the same
    // groups and masks.
    Pickup_Health pickup(nullptr);
    const auto* dynamics = pickup.sceneNode.GetComponent<BraxEngine::DynamicsComponent>();
    const auto* proximity = pickup.sceneNode.GetComponent<BraxEngine::ProximityComponent>();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.body, meets(dynamics->GetCollisionGroup(), dynamics->GetCollisionMask(), c.group, c.mask));
        EXPECT_EQ(c.sphere, meets(proximity->GetCollisionGroup(), proximity->GetCollisionMask(), c.group, c.mask));
    }
}

TEST_F(PickupTest, APickupLeavesTheSceneBeforeItsModelGoes)
{
    RecordingScene scene;
    auto* pickup = new Pickup_AR(nullptr);
    scene.AddSceneNode(pickup->sceneNode);
    delete pickup;
    // RecordingScene logs each removal and whether the node still held its model at that moment.
    ASSERT_EQ(1u, scene.removed.size());
    EXPECT_TRUE(scene.removedWithModel[0]);
}
