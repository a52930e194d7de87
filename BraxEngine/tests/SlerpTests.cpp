#include <BraxEngine/Slerp.h>

#include <gtest/gtest.h>

#include <algorithm>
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

TEST(Slerp, EqualQuaternionsGiveTheirRotationOfUnitLength)
{
    const glm::quat q = glm::normalize(glm::quat(0.5f, 0.5f, 0.5f, 0.5f));
    ExpectQuatNear(q, Slerp(q, q, 0.3f), 1e-7f);

    // Longer than unit: a dot product past 1 in float, and no NaN for it.
    const glm::quat big(1.0f, 0.01f, 0.0f, 0.0f);
    ExpectQuatNear(glm::normalize(big), Slerp(big, big, 0.5f), 1e-7f);
}

TEST(Slerp, KeysOfNoLengthGiveTheNearerKeyNotANumber)
{
    const glm::quat none(0.0f, 0.0f, 0.0f, 0.0f);
    const glm::quat q = AboutZ(30.0f);
    ExpectQuatNear(none, Slerp(none, q, 0.25f), 0.0f);
    ExpectQuatNear(q, Slerp(none, q, 0.75f), 0.0f);
}

namespace
{
    // The reference: both keys made unit length and interpolated, all in
    // double, by the arc cosine of their dot product.
    glm::dquat DoubleSlerp(const glm::quat& a, const glm::quat& b, double t)
    {
        glm::dquat from(a.w, a.x, a.y, a.z), to(b.w, b.x, b.y, b.z);
        from /= std::sqrt(glm::dot(from, from));
        to /= std::sqrt(glm::dot(to, to));
        double cosine = glm::dot(from, to);
        if (cosine < 0.0)
        {
            cosine = -cosine;
            to = -to;
        }
        const double angle = std::acos(std::min(1.0, cosine));
        if (angle == 0.0)
            return from;
        return (std::sin((1.0 - t) * angle) * from + std::sin(t * angle) * to) / std::sin(angle);
    }

    glm::quat Scaled(const glm::quat& q, double length)
    {
        return glm::quat(static_cast<float>(q.w * length), static_cast<float>(q.x * length),
                         static_cast<float>(q.y * length), static_cast<float>(q.z * length));
    }
}

// Keys a hundredth of a degree apart move as far apart as keys of 90
// degrees, whatever their lengths a hair from 1: each step is interpolated,
// and the result is a rotation of unit length.
TEST(Slerp, EveryAngleAndKeyLengthMatchesADoublePrecisionSlerp)
{
    const double angles[] = {0.0, 1e-4, 0.01, 0.03, 0.063, 0.114, 0.4, 0.73, 1.0, 10.0, 45.0, 90.0, 135.0, 179.0, 180.0};
    const double lengths[] = {1.0 - 1e-5, 1.0 - 3e-6, 1.0, 1.0 + 3e-6, 1.0 + 1e-5};
    const float times[] = {0.001f, 0.25f, 0.5f, 0.9f};
    const glm::dquat start = glm::angleAxis(0.7, glm::normalize(glm::dvec3(0.3, -0.5, 0.8)));
    const glm::dvec3 axis = glm::normalize(glm::dvec3(-0.6, 0.2, 0.4));
    for (double degrees : angles)
    {
        // Rotations that far apart; their quaternions half as far.
        const glm::dquat end = glm::angleAxis(glm::radians(degrees), axis) * start;
        for (double lengthA : lengths)
        {
            for (double lengthB : lengths)
            {
                for (int sign : {1, -1})
                {
                    const glm::quat a = Scaled(glm::quat(start), lengthA);
                    const glm::quat b = Scaled(glm::quat(end), sign * lengthB);
                    for (float t : times)
                    {
                        SCOPED_TRACE(testing::Message() << degrees << " degrees, lengths " << lengthA << " and "
                                                        << sign * lengthB << ", t " << t);
                        const glm::quat result = Slerp(a, b, t);
                        const glm::dquat expected = DoubleSlerp(a, b, t);
                        const glm::dquat got(result.w, result.x, result.y, result.z);
                        // q and -q are one rotation.
                        const double apart = std::min(glm::length(glm::dvec4(got.x - expected.x, got.y - expected.y,
                                                                             got.z - expected.z, got.w - expected.w)),
                                                      glm::length(glm::dvec4(got.x + expected.x, got.y + expected.y,
                                                                             got.z + expected.z, got.w + expected.w)));
                        EXPECT_LE(apart, 1e-6);
                        EXPECT_NEAR(1.0, glm::length(got), 1e-6);
                    }
                }
            }
        }
    }
}
