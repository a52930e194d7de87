/*
 * Exercises DynamicsComponent as a compound of child collision shapes under a scene node. It
 * checks that scaling works the same whether it is set before or after children are added, and
 * that the body's inertia and static state follow its mass and children. It also checks that shape
 * and mass changes keep the body registered once in a world, that velocities are multiplied by the
 * body's factors, and that only box children are exported as world-space triangles or a vertex
 * array. Each test builds its own SceneNode and reads the Bullet compound through the public
 * collisionShape and rigidBody members.
 */
#include <BraxEngine/DynamicsComponent.h>
#include <BraxEngine/DynamicsWorld.h>
#include <BraxEngine/EllipsoidShape.h>
#include <BraxEngine/SceneNode.h>
#include <BraxEngine/VertexArray.h>

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <gtest/gtest.h>

using BraxEngine::DynamicsComponent;
using BraxEngine::SceneNode;

namespace
{
    // Measures the compound's bounding box in its own frame through an identity transform, so the
    // result reflects child offsets and sizes but no body pose, and returns half its size per
    // axis.
    btVector3 CompoundHalfSize(DynamicsComponent& dynamics)
    {
        btVector3 aabbMin, aabbMax;
        btTransform identity;
        identity.setIdentity();
        dynamics.collisionShape.getAabb(identity, aabbMin, aabbMax);
        return (aabbMax - aabbMin) * 0.5f;
    }
}

TEST(DynamicsComponent, ChildrenAddedAfterAScaleAreScaledLikeTheOthers)
{
    struct Case
    {
        const char* label;
        bool scaleFirst;
    };
    // Both orders must give the same result: the node scales (2,1,1) and (1,3,1) multiply to
    // (2,3,1), the value also passed to SetScale.
    const Case cases[] = {{"scale before the shapes", true}, {"scale after the shapes", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        SceneNode parent, node;
        parent.AttachChild(node);
        auto* dynamics = node.AddComponent<DynamicsComponent>();
        if (c.scaleFirst)
        {
            parent.SetScale(2, 1, 1);
            node.SetScale(1, 3, 1);
            dynamics->SetScale(2, 3, 1);
        }
        dynamics->AddBoxCollisionShape(1, 1, 1, 0, 0, 0);
        dynamics->AddBoxCollisionShape(1, 1, 1, 5, 0, 0);
        if (!c.scaleFirst)
        {
            parent.SetScale(2, 1, 1);
            node.SetScale(1, 3, 1);
            dynamics->SetScale(2, 3, 1);
        }
        // Unit boxes scaled by (2,3,1) must report half extents (2,3,1) in both orders.
        for (int child = 0; child < 2; ++child)
        {
            auto* box = static_cast<btBoxShape*>(dynamics->collisionShape.getChildShape(child));
            btVector3 half = box->getHalfExtentsWithMargin();
            EXPECT_NEAR(2.0f, half.x(), 1e-5f);
            EXPECT_NEAR(3.0f, half.y(), 1e-5f);
            EXPECT_NEAR(1.0f, half.z(), 1e-5f);
        }
        // The second box's offset of 5 on x is scaled by 2 to 10.
        EXPECT_NEAR(10.0f, dynamics->collisionShape.getChildTransform(1).getOrigin().x(), 1e-5f);
        // Half widths of 2 around x = 0 and x = 10 span -2 to 12, so the compound's half size on x
        // is 7.
        EXPECT_NEAR(7.0f, CompoundHalfSize(*dynamics).x(), 1e-4f);

        // Removing everything and adding again keeps the current scale.
        dynamics->RemoveAllCollisionShapes();
        EXPECT_EQ(0, dynamics->collisionShape.getNumChildShapes());
        dynamics->AddBoxCollisionShape(1, 1, 1, 0, 1, 0);
        auto* box = static_cast<btBoxShape*>(dynamics->collisionShape.getChildShape(0));
        // Both the new box's half extent and its offset of 1 on y are scaled by 3.
        EXPECT_NEAR(3.0f, box->getHalfExtentsWithMargin().y(), 1e-5f);
        EXPECT_NEAR(3.0f, dynamics->collisionShape.getChildTransform(0).getOrigin().y(), 1e-5f);
    }
}

TEST(DynamicsComponent, InertiaOfOneAndTwoChildren)
{
    SceneNode single, centred, pair;
    auto* offsetOne = single.AddComponent<DynamicsComponent>();
    auto* centreOne = centred.AddComponent<DynamicsComponent>();
    auto* two = pair.AddComponent<DynamicsComponent>();
    // Mass is set before any shape is added, so the inertia read later must be computed as the
    // children arrive.
    for (DynamicsComponent* dynamics : {offsetOne, centreOne, two})
        dynamics->SetMass(2.0f);
    offsetOne->AddBoxCollisionShape(1, 1, 1, 0, 1, 0);
    centreOne->AddBoxCollisionShape(1, 1, 1, 0, 0, 0);
    two->AddBoxCollisionShape(1, 1, 1, 0, 1, 0);
    two->AddBoxCollisionShape(1, 1, 1, 0, -1, 0);

    // A lone child, offset or not, is expected to give the inertia of the box by itself, while the
    // pair is checked against Bullet's own compound inertia.
    btVector3 expectedSingle;
    btBoxShape(btVector3(1, 1, 1)).calculateLocalInertia(2.0f, expectedSingle);
    btVector3 expectedPair;
    two->collisionShape.calculateLocalInertia(2.0f, expectedPair);
    struct Case
    {
        const char* label;
        DynamicsComponent* dynamics;
        btVector3 expected;
    };
    const Case cases[] = {
        {"one offset child", offsetOne, expectedSingle},
        {"one centred child", centreOne, expectedSingle},
        {"two children", two, expectedPair},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        btVector3 inertia = c.dynamics->rigidBody->getLocalInertia();
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(c.expected[axis], inertia[axis], 1e-4f);
    }
    // Bullet's box formula m/12*(ly²+lz²) gives 2/12*(4+4) ≈ 1.33 on x for one unit box. The
    // pair's bounding box spans y from -2 to 2, giving 2/12*(16+4) ≈ 3.33, so the pair must exceed
    // the single box by more than 1.
    EXPECT_GT(expectedPair.x(), expectedSingle.x() + 1.0f);

    // Mass 0 makes the body static with no inertia.
    two->SetMass(0.0f);
    EXPECT_TRUE(two->rigidBody->isStaticObject());
    EXPECT_EQ(btVector3(0, 0, 0), two->rigidBody->getLocalInertia());
}

TEST(DynamicsComponent, ShapingOutsideAWorldMakesNoWorldCallAndFilterChangesKeepOneEntry)
{
    SceneNode node;
    auto* dynamics = node.AddComponent<DynamicsComponent>();
    dynamics->AddBoxCollisionShape(1, 1, 1, 0, 0, 0);
    dynamics->SetMass(3.0f);
    // Shape, mass and scale changes made before the body is in any world must leave its world
    // pointer null.
    dynamics->SetScale(2, 2, 2);
    EXPECT_EQ(nullptr, dynamics->rigidBody->world);

    BraxEngine::DynamicsWorld world;
    world.AddRigidBody(*dynamics->rigidBody, dynamics->collisionGroup, dynamics->collisionMask);
    dynamics->SetCollisionFilter(1, -1);  // unchanged: nothing happens
    // Changing shape and mass while the body is in a world must still leave exactly one collision
    // object registered.
    dynamics->AddEllipsoidCollisionShape(1, 1, 1, 0, 2, 0);
    dynamics->SetMass(3.0f);
    EXPECT_EQ(&world, dynamics->rigidBody->world);
    EXPECT_EQ(1, world.getNumCollisionObjects());
}

TEST(DynamicsComponent, VelocitiesHonourTheBodysFactors)
{
    SceneNode node;
    auto* dynamics = node.AddComponent<DynamicsComponent>();
    dynamics->SetMass(1.0f);
    dynamics->AddBoxCollisionShape(1, 1, 1, 0, 0, 0);
    dynamics->rigidBody->setLinearFactor(btVector3(1, 0, 1));
    dynamics->rigidBody->setAngularFactor(btVector3(0, 1, 0));
    // Each velocity is expected to be multiplied by its factor per axis: (1,2,3)*(1,0,1) = (1,0,3)
    // and (4,5,6)*(0,1,0) = (0,5,0).
    dynamics->SetLinearVelocity(1, 2, 3);
    dynamics->SetAngularVelocity(4, 5, 6);
    EXPECT_EQ(btVector3(1, 0, 3), dynamics->rigidBody->getLinearVelocity());
    EXPECT_EQ(btVector3(0, 5, 0), dynamics->rigidBody->getAngularVelocity());
}

TEST(DynamicsComponent, BoxTrianglesInWorldSpaceScaledOnce)
{
    SceneNode node;
    node.SetPosition(10, 0, 0);
    node.SetScale(2, 2, 2);
    node.SetOrientation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    auto* dynamics = node.AddComponent<DynamicsComponent>();
    // A compound holding only an ellipsoid has no boxes, so nothing is appended and the call
    // reports false.
    dynamics->AddEllipsoidCollisionShape(1, 1, 1, 0, 0, 0);
    std::vector<float> vertices;
    std::vector<int> indices;
    EXPECT_FALSE(dynamics->AppendBoxTriangles(vertices, indices));
    EXPECT_TRUE(vertices.empty());

    dynamics->AddBoxCollisionShape(1, 0.5f, 1, 0, 0, -3);
    dynamics->AddBoxCollisionShape(1, 1, 1, 0, 5, 0);
    ASSERT_TRUE(dynamics->AppendBoxTriangles(vertices, indices));
    // Each box contributes 8 corners of 3 floats and 12 triangles of 3 indices, while the
    // ellipsoid added first contributes none.
    EXPECT_EQ(16u * 3u, vertices.size());
    EXPECT_EQ(24u * 3u, indices.size());

    // First box: offset (0, 0, -3) scaled by 2 then turned 90 degrees about y
    // lands at (10 - 6, 0, 0); its half extents are (2, 1, 2), turned.
    glm::vec3 low(1e9f), high(-1e9f);
    // The first 8 vertices are the first box's corners, and an x span of 2 to 6 shows the node's
    // scale of 2 was applied once, not twice.
    for (int corner = 0; corner < 8; ++corner)
    {
        glm::vec3 v(vertices[corner * 3], vertices[corner * 3 + 1], vertices[corner * 3 + 2]);
        low = glm::min(low, v);
        high = glm::max(high, v);
    }
    EXPECT_NEAR(2.0f, low.x, 1e-4f);
    EXPECT_NEAR(6.0f, high.x, 1e-4f);
    EXPECT_NEAR(-1.0f, low.y, 1e-4f);
    EXPECT_NEAR(1.0f, high.y, 1e-4f);

    // Every triangle faces away from its box's centre.
    for (size_t triangle = 0; triangle < indices.size() / 3; ++triangle)
    {
        glm::vec3 p[3];
        for (int k = 0; k < 3; ++k)
        {
            int index = indices[triangle * 3 + k];
            p[k] = glm::vec3(vertices[index * 3], vertices[index * 3 + 1], vertices[index * 3 + 2]);
        }
        // Triangles 0 to 11 belong to the first box, centred at (4,0,0). The second box's offset
        // (0,5,0) doubles to (0,10,0), is unchanged by the turn about y, and moves by the node
        // position to (10,10,0).
        glm::vec3 centre = triangle < 12 ? glm::vec3(4, 0, 0) : glm::vec3(10, 10, 0);
        // The cross product follows the winding, so a positive dot with the outward direction
        // means each triangle is wound counter-clockwise when seen from outside.
        glm::vec3 normal = glm::cross(p[1] - p[0], p[2] - p[0]);
        EXPECT_GT(glm::dot(normal, (p[0] + p[1] + p[2]) / 3.0f - centre), 0.0f) << "triangle " << triangle;
    }
}

TEST(DynamicsComponent, CollisionShapeVertexArrayHoldsTheBoxesOnly)
{
    SceneNode node;
    auto* dynamics = node.AddComponent<DynamicsComponent>();
    dynamics->AddEllipsoidCollisionShape(1, 2, 1, 0, 0, 0);
    // With only the ellipsoid there are no boxes to draw, so no array is created.
    EXPECT_EQ(nullptr, dynamics->CreateCollisionShapeVertexArray());

    node.SetPosition(0, 3, 0);
    dynamics->AddBoxCollisionShape(1, 1, 1, -2, 0, 0);
    dynamics->AddBoxCollisionShape(1, 1, 1, 2, 0, 0);
    BraxEngine::VertexArray* array = dynamics->CreateCollisionShapeVertexArray();
    ASSERT_NE(nullptr, array);
    // The ellipsoid is skipped, so the two boxes give 16 vertices and 72 indices.
    EXPECT_EQ(72u, array->indexCount);  // 24 triangles
    EXPECT_EQ(16u, array->vertexCount);
    float lowest = 1e9f;
    for (uint32_t vertex = 0; vertex < array->vertexCount; ++vertex)
        lowest = std::min(lowest, array->vertices[vertex * 3 + 1]);
    // Vertices are in world space: boxes of half height 1 lifted by the node's y of 3 bottom out
    // at 2.
    EXPECT_NEAR(2.0f, lowest, 1e-5f);
    // The caller owns the returned array and must delete it.
    delete array;
}
