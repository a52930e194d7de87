/*
 * Checks EllipsoidShape as a Bullet custom convex shape: its support points in given directions,
 * its rotated bounding box, the inertia of a solid ellipsoid, and how local scaling, margin and
 * negative sizes set the inner core dimensions. The core is the scaled semi-axes less the margin,
 * clamped at zero, and support points without margin lie on that core.
 */
#include <BraxEngine/EllipsoidShape.h>

#include <gtest/gtest.h>

using BraxEngine::EllipsoidShape;

TEST(EllipsoidShape, SupportPoints)
{
    EllipsoidShape shape(glm::vec3(0.5f, 1.0f, 0.5f));
    const float margin = shape.getMargin();
    EXPECT_EQ(CUSTOM_CONVEX_SHAPE_TYPE, shape.getShapeType());
    EXPECT_STREQ("EllipsoidShape", shape.getName());
    struct Case
    {
        const char* label;
        btVector3 direction;
        btVector3 expected;
    };
    // a and b are the core semi-axes once the margin is taken off the sizes 0.5 and 1.
    const float a = 0.5f - margin, b = 1.0f - margin;
    // Direction (1, 1, 0): the point (a^2, b^2, 0) / |(a, b, 0)|.
    const float diagonal = std::sqrt(a * a + b * b);
    // The length of the direction does not change the point, and the zero vector is expected to
    // fall back to the +x end of the core.
    const Case cases[] = {
        {"up", btVector3(0, 1, 0), btVector3(0, b, 0)},
        {"long up", btVector3(0, 7, 0), btVector3(0, b, 0)},
        {"zero vector", btVector3(0, 0, 0), btVector3(a, 0, 0)},
        {"down z", btVector3(0, 0, -1), btVector3(0, 0, -a)},
        {"diagonal", btVector3(1, 1, 0), btVector3(a * a / diagonal, b * b / diagonal, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        btVector3 support = shape.localGetSupportingVertexWithoutMargin(c.direction);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(c.expected[axis], support[axis], 1e-5f);
    }
    btVector3 unit[2] = {btVector3(0, 1, 0), btVector3(-1, 0, 0)};
    btVector3 out[2];
    // The batched call must give the same points as the single call for each unit direction.
    shape.batchedUnitVectorGetSupportingVertexWithoutMargin(unit, out, 2);
    EXPECT_NEAR(b, out[0].y(), 1e-6f);
    EXPECT_NEAR(-a, out[1].x(), 1e-6f);
}

TEST(EllipsoidShape, BoundsInertiaScalingAndMargin)
{
    EllipsoidShape shape(glm::vec3(1.0f, 2.0f, 3.0f));
    btTransform turned(btQuaternion(btVector3(0, 0, 1), SIMD_HALF_PI), btVector3(10, 0, 0));
    btVector3 aabbMin, aabbMax;
    // A quarter turn about z swaps the x and y semi-axes, so x spans 10 ± 2, y spans ±1 and z
    // still reaches 3.
    shape.getAabb(turned, aabbMin, aabbMax);
    EXPECT_NEAR(8.0f, aabbMin.x(), 1e-5f);
    EXPECT_NEAR(12.0f, aabbMax.x(), 1e-5f);
    EXPECT_NEAR(-1.0f, aabbMin.y(), 1e-5f);
    EXPECT_NEAR(3.0f, aabbMax.z(), 1e-5f);

    btVector3 inertia;
    shape.calculateLocalInertia(5.0f, inertia);
    // Solid ellipsoid inertia is m/5 times the sum of the other two squared semi-axes, for example
    // 0.2 * 5 * (4 + 9) = 13 about x.
    EXPECT_NEAR(0.2f * 5 * (4 + 9), inertia.x(), 1e-4f);
    EXPECT_NEAR(0.2f * 5 * (1 + 9), inertia.y(), 1e-4f);
    EXPECT_NEAR(0.2f * 5 * (1 + 4), inertia.z(), 1e-4f);

    struct Case
    {
        const char* label;
        btVector3 scaling;
        float margin;
        btVector3 outer;
    };
    // Scaling applies to the original semi-axes, not the last scaled ones, so after doubling a
    // scale of -1 gives 1 again. Below the margin the core clamps to 0, so the outer size becomes
    // the margin itself, 0.04.
    const Case cases[] = {
        {"doubled", btVector3(2, 2, 2), 0.04f, btVector3(2, 4, 6)},
        {"negative scaling taken as its size", btVector3(-1, 1, 1), 0.04f, btVector3(1, 2, 3)},
        {"larger margin keeps the size", btVector3(1, 1, 1), 0.5f, btVector3(1, 2, 3)},
        {"scaled below the margin", btVector3(0.01f, 1, 1), 0.04f, btVector3(0.04f, 2, 3)},
        {"back to the original", btVector3(1, 1, 1), 0.04f, btVector3(1, 2, 3)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        shape.setLocalScaling(c.scaling);
        shape.setMargin(c.margin);
        btVector3 core = shape.getImplicitShapeDimensions();
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_GE(core[axis], 0.0f);
            EXPECT_NEAR(c.outer[axis], core[axis] + shape.getMargin(), 1e-5f);
        }
        btVector3 support = shape.localGetSupportingVertex(btVector3(1, 0, 0));
        // With a zero core axis the support point must still be finite.
        EXPECT_TRUE(std::isfinite(support.x()));
    }
}

TEST(EllipsoidShape, NegativeSemiAxesAreRefused)
{
    EllipsoidShape shape(glm::vec3(-1.0f, 2.0f, 1.0f));
    btVector3 core = shape.getImplicitShapeDimensions();
    // A negative semi-axis is clamped to a core of 0 rather than kept.
    EXPECT_EQ(0.0f, core.x());
    EXPECT_NEAR(2.0f - shape.getMargin(), core.y(), 1e-6f);
    btVector3 support = shape.localGetSupportingVertexWithoutMargin(btVector3(1, 0, 0));
    EXPECT_EQ(0.0f, support.x());
}
