/*
 * Tests the engine's Bullet worlds and ray callbacks. A body's world field follows it as it is
 * added, moved and removed, through the engine's methods or Bullet's own; re-adding it with a new
 * filter keeps one entry; and worlds and their objects can be destroyed in either order. Ray tests
 * check the group and mask rule, skipping a chosen node and ignoring objects with no node. The
 * last test checks that simulation moves a node through its motion state with one notification per
 * step. AddBox places a node's body in a world and CastRay runs a callback through the scene's ray
 * adapter.
 */
#include "RecordingHandler.h"

#include <BraxEngine/CollisionObject.h>
#include <BraxEngine/CollisionWorld.h>
#include <BraxEngine/DefaultSceneBulletRayResultCallback.h>
#include <BraxEngine/DynamicsComponent.h>
#include <BraxEngine/DynamicsWorld.h>
#include <BraxEngine/RayTestCallback.h>
#include <BraxEngine/SceneNode.h>

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <gtest/gtest.h>

#include <memory>

using BraxEngine::DynamicsComponent;
using BraxEngine::DynamicsWorld;
using BraxEngine::RigidBody;
using BraxEngine::SceneNode;

namespace
{
    // Counting by pointer lets a doubled entry after re-adding show up as 2.
    int CountInWorld(btCollisionWorld& world, const btCollisionObject* object)
    {
        int count = 0;
        for (int index = 0; index < world.getNumCollisionObjects(); ++index)
            if (world.getCollisionObjectArray()[index] == object)
                ++count;
        return count;
    }

    // A static box of half size 1 at the given place, placed in the world as the
    // scene would place it when its node joins.
    DynamicsComponent* AddBox(SceneNode& node, DynamicsWorld& world, glm::vec3 position, int16_t group, int16_t mask)
    {
        node.SetPosition(position);
        auto* dynamics = node.AddComponent<DynamicsComponent>();
        dynamics->AddBoxCollisionShape(1, 1, 1, 0, 0, 0);
        dynamics->SetCollisionFilter(group, mask);
        // The body takes its place from the node's motion state here, since it joins the world
        // directly and not through a scene.
        btTransform transform;
        dynamics->motionState.getWorldTransform(transform);
        dynamics->rigidBody->setWorldTransform(transform);
        world.AddRigidBody(*dynamics->rigidBody, group, mask);
        return dynamics;
    }

    // The callback needs the ray's ends itself, and the wrapper hands Bullet's results to it; the
    // tests check that the wrapper's hitNode and the callback's agree.
    SceneNode* CastRay(DynamicsWorld& world, BraxEngine::RayTestCallback& callback, glm::vec3 start, glm::vec3 end)
    {
        callback.rayStart = start;
        callback.rayEnd = end;
        BraxEngine::DefaultSceneBulletRayResultCallback bullet(callback);
        world.RayTest(start, end, bullet);
        return bullet.hitNode;
    }
}

TEST(PhysicsWorlds, BodyMovesBetweenWorlds)
{
    btSphereShape shape(1);
    DynamicsWorld first, second;
    RigidBody body(1.0f, &shape, nullptr);
    first.AddRigidBody(body);
    EXPECT_EQ(&first, body.world);
    // Adding to a second world takes the body out of the first.
    second.AddRigidBody(body, 4, 4);
    EXPECT_EQ(&second, body.world);
    EXPECT_EQ(0, CountInWorld(first, &body));
    EXPECT_EQ(1, CountInWorld(second, &body));

    // Through Bullet's own interface the field follows too.
    second.removeCollisionObject(&body);
    EXPECT_EQ(nullptr, body.world);
    first.addRigidBody(&body, 2, 2);
    EXPECT_EQ(&first, body.world);
    EXPECT_EQ(1, CountInWorld(first, &body));
}

TEST(PhysicsWorlds, ReAddingWithANewFilterKeepsOneEntry)
{
    DynamicsWorld world;
    SceneNode node;
    auto* dynamics = AddBox(node, world, {0, 0, 0}, 1, -1);
    // Changing the filter of a body already in a world leaves one entry carrying the new group 8
    // and mask 4.
    dynamics->SetCollisionFilter(8, 4);
    EXPECT_EQ(1, CountInWorld(world, dynamics->rigidBody));
    EXPECT_EQ(8, dynamics->rigidBody->getBroadphaseHandle()->m_collisionFilterGroup);
    EXPECT_EQ(4, dynamics->rigidBody->getBroadphaseHandle()->m_collisionFilterMask);
    // Adding to the same world again replaces the entry instead of doubling it.
    world.AddRigidBody(*dynamics->rigidBody, 16, 2);
    EXPECT_EQ(1, CountInWorld(world, dynamics->rigidBody));
    EXPECT_EQ(16, dynamics->rigidBody->getBroadphaseHandle()->m_collisionFilterGroup);
}

TEST(PhysicsWorlds, WorldsDestroyedBeforeTheirObjects)
{
    btSphereShape shape(1);
    auto body = std::make_unique<RigidBody>(1.0f, &shape, nullptr);
    auto ghost = std::make_unique<BraxEngine::GhostObject>();
    auto object = std::make_unique<BraxEngine::CollisionObject>();
    ghost->setCollisionShape(&shape);
    object->setCollisionShape(&shape);
    {
        DynamicsWorld dynamics;
        BraxEngine::CollisionWorld collision;
        dynamics.AddRigidBody(*body);
        dynamics.AddGhostObject(*ghost);
        EXPECT_EQ(2, ghost->getBroadphaseHandle()->m_collisionFilterGroup);
        // The mask -3 is every bit but 2, the ghost's own group; it is compared as a 16-bit value.
        EXPECT_EQ(-3, static_cast<int16_t>(ghost->getBroadphaseHandle()->m_collisionFilterMask));
        collision.AddCollisionObject(*object, 1, 1);
        // Added once through the engine and once through Bullet's interface, the object is still
        // listed once.
        collision.addCollisionObject(object.get(), 1, 1);
        EXPECT_EQ(1, CountInWorld(collision, object.get()));
    }
    // Destroying the worlds clears each object's world field, so the objects can be reset
    // afterwards.
    EXPECT_EQ(nullptr, body->world);
    EXPECT_EQ(nullptr, ghost->world);
    EXPECT_EQ(nullptr, object->world);
    body.reset();
    ghost.reset();
    object.reset();

    // And the other way round: objects that go first leave their world.
    DynamicsWorld world;
    {
        RigidBody shortLived(1.0f, &shape, nullptr);
        world.AddRigidBody(shortLived);
    }
    // A body destroyed while in a world removes itself from it.
    EXPECT_EQ(0, world.getNumCollisionObjects());
}

TEST(PhysicsRayTests, GroupAndMaskRule)
{
    struct Case
    {
        const char* label;
        int16_t rayGroup, rayMask, bodyGroup, bodyMask;
        bool hit;
    };
    // A hit needs the ray's group to share a bit with the body's mask and the body's group with
    // the ray's mask: 32 and 8 against 4 and 32 fail because 4 shares no bit with 8, while 32 and
    // 8 against 8 and 32 pass both ways.
    const Case cases[] = {
        {"same bit both ways", 1, 1, 1, 1, true},
        {"body group outside the ray's mask", 1, 1, 2, -1, false},
        {"body mask lacks the ray's group", 1, 1, 1, 2, false},
        {"all bits", -1, -1, 8, 32, true},
        {"ray group meets body mask only", 32, 8, 4, 32, false},
        {"crossed bits", 32, 8, 8, 32, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        DynamicsWorld world;
        SceneNode node;
        // The box spans z = -6 to -4, so a ray heading for -10 enters its face at -4 with a normal
        // of +z.
        AddBox(node, world, {0, 0, -5}, c.bodyGroup, c.bodyMask);
        BraxEngine::ClosestRayTestCallback callback(c.rayGroup, c.rayMask);
        SceneNode* hit = CastRay(world, callback, {0, 0, 0}, {0, 0, -10});
        EXPECT_EQ(c.hit ? &node : nullptr, hit);
        EXPECT_EQ(c.hit ? &node : nullptr, callback.hitNode);
        if (c.hit)
        {
            EXPECT_NEAR(-4.0f, callback.hitPoint.z, 1e-3f);
            EXPECT_NEAR(1.0f, callback.hitNormal.z, 1e-3f);
        }
        else
        {
            // On a miss the hit point and normal stay at zero.
            EXPECT_EQ(glm::vec3(0.0f), callback.hitPoint);
            EXPECT_EQ(glm::vec3(0.0f), callback.hitNormal);
        }
    }
}

TEST(PhysicsRayTests, ExceptMeSkipsItsNodeForTheOneBehind)
{
    DynamicsWorld world;
    SceneNode me, behind;
    AddBox(me, world, {0, 0, -5}, 1, -1);
    AddBox(behind, world, {0, 0, -10}, 1, -1);
    // Skipping me lets the ray reach the box behind, whose near face is at z = -9.
    BraxEngine::ClosestRayExceptMeTestCallback callback(&me, 1, -1);
    EXPECT_EQ(&behind, CastRay(world, callback, {0, 0, 0}, {0, 0, -20}));
    EXPECT_EQ(&behind, callback.hitNode);
    EXPECT_NEAR(-9.0f, callback.hitPoint.z, 1e-3f);

    // Without the exception, the nearer box is hit.
    BraxEngine::ClosestRayTestCallback plain(1, -1);
    EXPECT_EQ(&me, CastRay(world, plain, {0, 0, 0}, {0, 0, -20}));
}

TEST(PhysicsRayTests, ObjectsWithoutANodeAreNeverHit)
{
    DynamicsWorld world;
    btBoxShape shape(btVector3(1, 1, 1));
    // This body has no node; it lies nearer than the node's box, and the ray passes it.
    RigidBody anonymous(0.0f, &shape, nullptr);
    anonymous.setWorldTransform(btTransform(btQuaternion(0, 0, 0, 1), btVector3(0, 0, -3)));
    world.AddRigidBody(anonymous, 1, -1);
    SceneNode node;
    AddBox(node, world, {0, 0, -8}, 1, -1);
    BraxEngine::ClosestRayTestCallback callback(1, -1);
    EXPECT_EQ(&node, CastRay(world, callback, {0, 0, 0}, {0, 0, -20}));
}

TEST(SceneNodeMotionState, SimulationMovesTheNodeWithOneNotificationPerStep)
{
    DynamicsWorld world;
    BraxEngineTest::RecordingHandler handler;
    SceneNode node;
    // Naming the node "n" makes each notification read "Transform n".
    node.name.Assign("n");
    node.SetPosition(0, 10, 0);
    node.AttachEventHandler(handler);
    auto* dynamics = node.AddComponent<DynamicsComponent>();
    dynamics->SetMass(1.0f);
    dynamics->AddBoxCollisionShape(0.5f, 0.5f, 0.5f, 0, 0, 0);
    world.AddRigidBody(*dynamics->rigidBody, 1, -1);
    // Events from setting the node up are cleared, so only the steps' notifications are counted.
    handler.ownEvents.clear();
    // Bullet hands the motion state the interpolated transform, which trails
    // the simulation by one step.
    world.stepSimulation(1.0f / 60.0f, 4, 1.0f / 60.0f);
    EXPECT_EQ((std::vector<std::string>{"Transform n"}), handler.ownEvents);
    world.stepSimulation(1.0f / 60.0f, 4, 1.0f / 60.0f);
    EXPECT_EQ((std::vector<std::string>{"Transform n", "Transform n"}), handler.ownEvents);
    // After two steps the node has fallen, but by less than 0.1.
    EXPECT_LT(node.GetWorldPosition().y, 10.0f);
    EXPECT_GT(node.GetWorldPosition().y, 9.9f);
}
