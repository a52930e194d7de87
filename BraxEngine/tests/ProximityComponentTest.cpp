/*
 * Tests a proximity component's ghost object: which scene nodes its iterator reports as
 * overlapping, and how changes to shape, scale and collision filter keep the ghost in its world.
 * Bodies and the ghost get their world transforms from their nodes by hand. The test world then
 * either finds broadphase pairs only or runs full collision detection, so that overlapping bounds
 * can be told apart from touching shapes.
 */
#include <BraxEngine/DynamicsComponent.h>
#include <BraxEngine/DynamicsWorld.h>
#include <BraxEngine/ProximityComponent.h>
#include <BraxEngine/SceneNode.h>

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <gtest/gtest.h>

#include <set>

using BraxEngine::DynamicsComponent;
using BraxEngine::ProximityComponent;
using BraxEngine::SceneNode;

namespace
{
    // Bullet's broadphase pairs without the narrowphase, which would give them
    // their collision algorithms and contact points.
    class TestWorld : public BraxEngine::DynamicsWorld
    {
    public:
        // Bounds are refreshed from the current transforms first, so that the broadphase pairs
        // objects where Place put them.
        void FindPairsOnly()
        {
            updateAabbs();
            GetBroadphase().calculateOverlappingPairs(&GetDispatcher());
        }
    };

    void Place(btCollisionObject& object, SceneNode& node)
    {
        btTransform transform;
        node.GetWorldTransform(transform);
        object.setWorldTransform(transform);
    }

    // Walks until the iterator has no component or no node. A node reported twice fails the
    // insertion check.
    std::set<SceneNode*> Overlaps(ProximityComponent* proximity)
    {
        std::set<SceneNode*> found;
        for (ProximityComponent::Iterator it(proximity); it.component != nullptr && it.currentNode != nullptr; it.Next())
            EXPECT_TRUE(found.insert(it.currentNode).second);
        return found;
    }
}

TEST(ProximityComponent, IteratorReportsOverlappingNodes)
{
    TestWorld world;
    SceneNode sensorNode, child, touching, near, anonymousHolder;
    sensorNode.AttachChild(child);
    auto* proximity = sensorNode.AddComponent<ProximityComponent>();
    proximity->SetCollisionShape(new btBoxShape(btVector3(1, 1, 1)));
    EXPECT_TRUE(Overlaps(proximity).empty());  // in no world yet
    // The ghost gets the sensor node's transform before it joins the world.
    Place(proximity->ghostObject, sensorNode);
    world.AddGhostObject(proximity->ghostObject, proximity->collisionGroup, proximity->collisionMask);

    // A body without a node comes first in the world, so the walk must go past it.
    btSphereShape anonymousShape(1);
    BraxEngine::RigidBody anonymous(0.0f, &anonymousShape, nullptr);
    anonymous.setWorldTransform(btTransform(btQuaternion(0, 0, 0, 1), btVector3(0, 0.5f, 0)));
    world.AddRigidBody(anonymous, 1, -1);

    struct Placement
    {
        SceneNode* node;
        glm::vec3 position;
        float radius;
    };
    // The child's own body sits inside the sensor; "near" only overlaps the
    // sensor's bounds, its sphere clear of the box's corner.
    const Placement placements[] = {
        {&child, {0, 0, 0}, 0.5f}, {&touching, {1.5f, 0, 0}, 1.0f}, {&near, {1.9f, 1.9f, 1.9f}, 1.0f}};
    // Near's sphere bounds span 0.9 to 2.9 on each axis and meet the box's bounds of -1 to 1. Its
    // centre, though, lies √(3 × 0.81) ≈ 1.56 from the corner (1, 1, 1), more than its radius of
    // 1, so only the narrowphase drops it. Touching's sphere reaches in to x = 0.5, inside the
    // box.
    for (const Placement& p : placements)
    {
        p.node->SetPosition(p.position);
        auto* dynamics = p.node->AddComponent<DynamicsComponent>();
        dynamics->AddEllipsoidCollisionShape(p.radius, p.radius, p.radius, 0, 0, 0);
        Place(*dynamics->rigidBody, *p.node);
        world.AddRigidBody(*dynamics->rigidBody, 1, -1);
    }

    world.FindPairsOnly();
    // With the broadphase only, overlapping bounds count, so near is listed. The child and the
    // nameless body sit inside the sensor but are not in the expected set.
    EXPECT_EQ((std::set<SceneNode*>{&touching, &near}), Overlaps(proximity));

    world.performDiscreteCollisionDetection();
    // After the narrowphase, only actual contact between shapes remains.
    EXPECT_EQ((std::set<SceneNode*>{&touching}), Overlaps(proximity));

    // Changing the filter leaves the ghost in the world once.
    proximity->SetCollisionFilter(2, 4);
    EXPECT_EQ(&world, proximity->ghostObject.world);
    // Counts the ghost's entries in the world's object array, so re-adding it under the new filter
    // must not leave a duplicate.
    int entries = 0;
    for (int index = 0; index < world.getNumCollisionObjects(); ++index)
        entries += world.getCollisionObjectArray()[index] == &proximity->ghostObject ? 1 : 0;
    EXPECT_EQ(1, entries);
    // An iterator over no component starts with no node.
    EXPECT_EQ(nullptr, ProximityComponent::Iterator(nullptr).currentNode);
}

TEST(ProximityComponent, ShapesAndScale)
{
    BraxEngine::DynamicsWorld world;
    SceneNode node;
    auto* proximity = node.AddComponent<ProximityComponent>();
    // Without a shape, scaling has nothing to act on and creates none.
    proximity->SetScale(2, 2, 2);  // no shape yet: nothing
    EXPECT_EQ(nullptr, proximity->GetCollisionShape());
    // The ghost reports overlaps without a contact response, and its user pointer leads back to
    // its node.
    EXPECT_NE(0, proximity->ghostObject.getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
    EXPECT_EQ(&node, proximity->ghostObject.getUserPointer());

    proximity->SetCollisionShape(new btSphereShape(1));
    world.AddGhostObject(proximity->ghostObject, 1, -1);
    auto* second = new btBoxShape(btVector3(1, 1, 1));
    // Replacing the shape of a ghost already in the world keeps a single world entry.
    proximity->SetCollisionShape(second);
    EXPECT_EQ(second, proximity->ghostObject.getCollisionShape());
    EXPECT_EQ(1, world.getNumCollisionObjects());
    proximity->SetScale(3, 1, 1);
    // The scale is applied to the current shape: a unit box scaled by 3 on x reports a half extent
    // of 3 with its margin.
    EXPECT_NEAR(3.0f, second->getHalfExtentsWithMargin().x(), 1e-5f);
    EXPECT_EQ(&world, proximity->ghostObject.world);
}
