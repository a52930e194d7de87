#include <BraxEngine/Slerp.h>

#include <gtest/gtest.h>

#include <cmath>

using BraxEngine::Slerp;

namespace
{
    void ExpectQuatNear(const glm::quat& expected, const glm::quat& actual, float tolerance)
    {
        EXPECT_NEAR(expected.x, actual.x, tolerance);
        EXPECT_NEAR(expected.y, actual.y, tolerance);
        EXPECT_NEAR(expected.z, actual.z, tolerance);
        EXPECT_NEAR(expected.w, actual.w, tolerance);
    }

    glm::quat AboutZ(float degrees)
    {
        float half = glm::radians(degrees) * 0.5f;
        return glm::quat(std::cos(half), 0.0f, 0.0f, std::sin(half));
    }
}

TEST(Slerp, EndsReturnTheGivenQuaternionsUnchanged)
{
    const glm::quat a = AboutZ(10.0f);
    const glm::quat b = -AboutZ(170.0f);  // negative dot product: would be negated in between
    struct Case { float t; bool expectA; };
    const Case cases[] = {{0.0f, true}, {-0.5f, true}, {1.0f, false}, {1.5f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.t);
        glm::quat result = Slerp(a, b, c.t);
        const glm::quat& expected = c.expectA ? a : b;
        EXPECT_EQ(expected.x, result.x);
        EXPECT_EQ(expected.y, result.y);
        EXPECT_EQ(expected.z, result.z);
        EXPECT_EQ(expected.w, result.w);
    }
}

TEST(Slerp, TakesTheShorterArc)
{
    const glm::quat q = glm::normalize(glm::quat(0.8f, 0.3f, -0.4f, 0.33f));
    ExpectQuatNear(q, Slerp(q, -q, 0.5f), 1e-6f);

    // 0 and 120 degrees about z, halfway: 60 degrees; the same end negated too.
    ExpectQuatNear(AboutZ(60.0f), Slerp(AboutZ(0.0f), AboutZ(120.0f), 0.5f), 1e-6f);
    ExpectQuatNear(AboutZ(60.0f), Slerp(AboutZ(0.0f), -AboutZ(120.0f), 0.5f), 1e-6f);
    // 350 degrees is -10 degrees: a quarter of the way is -2.5 degrees, not 87.5.
    glm::quat quarter = Slerp(AboutZ(0.0f), AboutZ(350.0f), 0.25f);
    ExpectQuatNear(AboutZ(-2.5f), quarter.w < 0 ? -quarter : quarter, 1e-6f);
}

TEST(Slerp, EqualOrAlmostEqualQuaternionsGiveTheFirst)
{
    const glm::quat q = glm::normalize(glm::quat(0.5f, 0.5f, 0.5f, 0.5f));
    glm::quat result = Slerp(q, q, 0.3f);
    EXPECT_TRUE(std::isfinite(result.x) && std::isfinite(result.w));
    ExpectQuatNear(q, result, 1e-6f);

    // A dot product past 1 has no arc cosine: still the first, never NaN.
    const glm::quat big(1.0f, 0.01f, 0.0f, 0.0f);
    glm::quat rounded = Slerp(big, big, 0.5f);
    EXPECT_EQ(big.x, rounded.x);
    EXPECT_EQ(big.w, rounded.w);
}
