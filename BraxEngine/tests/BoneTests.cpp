/*
 * Tests Bone's parent and child links, copying and the composition of absolute transforms.
 * AboutAxis builds quaternions from degrees, and ExpectVecNear compares vectors component by
 * component. The transform test traces each expected number by hand through scale, rotation and
 * translation.
 */
#include <BraxEngine/Bone.h>

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

using BraxEngine::Bone;

namespace
{
    glm::quat AboutAxis(float degrees, const glm::vec3& axis)
    {
        // The axis is normalised, so an axis of any length gives a unit quaternion.
        return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    }

    void ExpectVecNear(const glm::vec3& expected, const glm::vec3& actual, float tolerance)
    {
        // A tolerance of 0 makes these exact comparisons.
        EXPECT_NEAR(expected.x, actual.x, tolerance);
        EXPECT_NEAR(expected.y, actual.y, tolerance);
        EXPECT_NEAR(expected.z, actual.z, tolerance);
    }
}

TEST(Bone, AttachMovesAChildFromItsOldParentAndDetachOnlyFromItsOwn)
{
    Bone first, second, a, b, c;
    first.AttachChild(&a);
    first.AttachChild(&b);
    first.AttachChild(&c);
    // Attaching b to second takes it out of first's children, leaving a and c in their old order.
    second.AttachChild(&b);
    EXPECT_EQ(&second, b.parent);
    ASSERT_EQ(2u, first.children.count);
    EXPECT_EQ(&a, first.children[0]);  // order of the rest kept
    EXPECT_EQ(&c, first.children[1]);
    ASSERT_EQ(1u, second.children.count);

    second.DetachChild(&a);  // not its child: nothing happens
    EXPECT_EQ(&first, a.parent);
    EXPECT_EQ(2u, first.children.count);

    first.DetachChild(&a);
    EXPECT_EQ(nullptr, a.parent);
    ASSERT_EQ(1u, first.children.count);
    EXPECT_EQ(&c, first.children[0]);
}

TEST(Bone, CopyTakesTheValuesButNoLinks)
{
    Bone parent, original, child;
    parent.AttachChild(&original);
    original.AttachChild(&child);
    original.name.Assign("Forearm");
    original.position = glm::vec3(1, 2, 3);
    original.orientation = AboutAxis(30.0f, glm::vec3(0, 1, 0));
    original.scale = glm::vec3(2, 2, 2);
    original.offsetMatrix = glm::translate(glm::mat4(1.0f), glm::vec3(4, 5, 6));
    original.skinningMatrix = glm::scale(glm::mat4(1.0f), glm::vec3(7, 7, 7));

    // The copy must carry every value but start with no parent and no children.
    Bone copy(original);
    EXPECT_STREQ("Forearm", copy.name.c_str());
    EXPECT_EQ(original.position, copy.position);
    EXPECT_EQ(original.orientation, copy.orientation);
    EXPECT_EQ(original.scale, copy.scale);
    EXPECT_EQ(original.offsetMatrix, copy.offsetMatrix);
    EXPECT_EQ(original.skinningMatrix, copy.skinningMatrix);
    EXPECT_EQ(nullptr, copy.parent);
    EXPECT_EQ(0u, copy.children.count);
}

TEST(Bone, AbsoluteTransformComposesTheChain)
{
    // root: at (1, 0, 0), turned 90 degrees about y, scaled 2 in x.
    // child: 1 along x locally, turned 90 degrees about z.
    Bone root, child;
    root.position = glm::vec3(1, 0, 0);
    root.orientation = AboutAxis(90.0f, glm::vec3(0, 1, 0));
    root.scale = glm::vec3(2, 1, 1);
    child.position = glm::vec3(1, 0, 0);
    child.orientation = AboutAxis(90.0f, glm::vec3(0, 0, 1));
    child.scale = glm::vec3(1, 3, 1);
    root.AttachChild(&child);

    glm::vec3 position, scale;
    glm::quat orientation;
    child.GetAbsoluteTransformComponents(position, orientation, scale);
    // Scaled (2, 0, 0), then turned about y onto (0, 0, -2), then moved by (1, 0, 0).
    ExpectVecNear(glm::vec3(1, 0, -2), position, 1e-6f);
    // Scale composes component by component: (2, 1, 1) times (1, 3, 1) is (2, 3, 1), with no
    // mixing by the rotations.
    ExpectVecNear(glm::vec3(2, 3, 1), scale, 0.0f);
    // Absolute orientation is parent times child; only the x and w parts are compared.
    glm::quat expected = root.orientation * child.orientation;
    EXPECT_NEAR(expected.x, orientation.x, 1e-7f);
    EXPECT_NEAR(expected.w, orientation.w, 1e-7f);

    // The matrix: translate x rotate x scale of those components.
    glm::mat4 matrix = child.GetAbsoluteTransform();
    glm::vec3 unitX = glm::vec3(matrix * glm::vec4(1, 0, 0, 1));
    // (1, 0, 0) scaled to (2, 0, 0), turned about z to (0, 2, 0), about y: unchanged.
    ExpectVecNear(glm::vec3(1, 2, -2), unitX, 1e-6f);

    Bone lone;
    lone.position = glm::vec3(5, 6, 7);
    // The outputs are overwritten by each call, so the lone bone's values replace the child's.
    child.GetAbsoluteTransformComponents(position, orientation, scale);
    lone.GetAbsoluteTransformComponents(position, orientation, scale);
    // A bone without a parent has its own values as its absolute transform, and its scale defaults
    // to (1, 1, 1).
    EXPECT_EQ(glm::vec3(5, 6, 7), position);
    EXPECT_EQ(glm::vec3(1, 1, 1), scale);
}
