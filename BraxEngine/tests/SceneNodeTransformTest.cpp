/*
 * Checks how SceneNode combines local position, orientation and scale through its ancestors, and
 * which notifications its changes post. The transform cases build nodes, set local values, then
 * compare world results with hand-worked vectors within small tolerances. The notification cases
 * use RecordingHandler instances, some sharing one log so the order across nodes shows, and a
 * RecordingScene that records what reaches the scene. Logs are cleared after setup so only the
 * step under test is compared. Nodes added to a scene are removed again before each test ends.
 */
#include "RecordingHandler.h"
#include "RecordingScene.h"

#include <BraxEngine/SceneNode.h>

#include <LinearMath/btTransform.h>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <cmath>

using BraxEngine::SceneNode;
using BraxEngineTest::RecordingHandler;
using BraxEngineTest::RecordingScene;

namespace
{
    // Angles are in degrees and the axis need not be unit length; for example AxisAngle(90, {0, 1,
    // 0}) carries +x onto -z.
    glm::quat AxisAngle(float degrees, glm::vec3 axis)
    {
        return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    }

    void ExpectNear(const glm::vec3& expected, const glm::vec3& actual, float tolerance)
    {
        EXPECT_NEAR(expected.x, actual.x, tolerance);
        EXPECT_NEAR(expected.y, actual.y, tolerance);
        EXPECT_NEAR(expected.z, actual.z, tolerance);
    }

    // Same rotation: q and -q both qualify.
    void ExpectSameRotation(const glm::quat& expected, const glm::quat& actual, float tolerance)
    {
        // For unit quaternions the dot product has magnitude 1 only for the same rotation, so its
        // absolute value accepts either sign and rejects any other turn.
        EXPECT_NEAR(1.0f, std::fabs(glm::dot(expected, actual)), tolerance);
    }

    // The constructor links the three nodes grandparent to parent to child; as members they are
    // destroyed in reverse, child first.
    struct Chain
    {
        SceneNode grandparent;
        SceneNode parent;
        SceneNode child;
        Chain()
        {
            grandparent.AttachChild(parent);
            parent.AttachChild(child);
        }
    };
}

TEST(SceneNodeTransform, WorldPositionRoundTripsUnderRotatedScaledAncestors)
{
    struct Case
    {
        const char* label;
        glm::vec3 grandPosition;
        glm::quat grandOrientation;
        glm::vec3 grandScale;
        glm::vec3 parentPosition;
        glm::quat parentOrientation;
        glm::vec3 parentScale;
        glm::vec3 target;
    };
    // Quaternions written as four numbers are in glm's w, x, y, z order, so {1, 0, 0, 0} is no
    // turn; later cases add non-uniform scale on one or both ancestors.
    const Case cases[] = {
        {"identity ancestors", {0, 0, 0}, {1, 0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {1, 0, 0, 0}, {1, 1, 1}, {3, -2, 7}},
        {"turned grandparent", {5, 1, -3}, AxisAngle(90, {0, 1, 0}), {1, 1, 1}, {1, 0, 0}, {1, 0, 0, 0}, {1, 1, 1},
         {-4, 2, 9}},
        {"non-uniform grandparent", {0, 2, 0}, AxisAngle(30, {1, 1, 0}), {2, 0.5f, 3}, {1, 1, 1},
         AxisAngle(-70, {0, 0, 1}), {1, 1, 1}, {10, -1, 4}},
        {"both scaled and turned", {-8, 0, 8}, AxisAngle(135, {0.3f, 1, -0.2f}), {0.25f, 4, 1.5f}, {2, -3, 0.5f},
         AxisAngle(45, {1, 0, 1}), {3, 0.2f, 1}, {0.5f, 0.5f, -12}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        Chain chain;
        chain.grandparent.SetPosition(c.grandPosition);
        chain.grandparent.SetOrientation(c.grandOrientation);
        chain.grandparent.SetScale(c.grandScale.x, c.grandScale.y, c.grandScale.z);
        chain.parent.SetPosition(c.parentPosition);
        chain.parent.SetOrientation(c.parentOrientation);
        chain.parent.SetScale(c.parentScale.x, c.parentScale.y, c.parentScale.z);

        // The child must work back through both ancestors' offset, rotation and scale to a local
        // position; reading the world position forward again must land on the target within 1e-4.
        chain.child.SetWorldPosition(c.target);
        ExpectNear(c.target, chain.child.GetWorldPosition(), 1e-4f);

        // The matrix agrees with the separate world values.
        glm::vec4 origin = chain.child.GetWorldTransform() * glm::vec4(0, 0, 0, 1);
        ExpectNear(c.target, glm::vec3(origin), 1e-4f);

        // A rigid transform given to the child comes back as its world orientation.
        glm::quat wanted = AxisAngle(20, {0.2f, -1, 0.5f});
        // A btTransform holds no scale, so the child gets only a world position and rotation.
        btTransform transform;
        transform.setIdentity();
        transform.setOrigin(btVector3(1, 2, 3));
        // btQuaternion takes x, y, z, w while glm keeps w apart, so the components are passed by
        // name rather than in storage order.
        transform.setRotation(btQuaternion(wanted.x, wanted.y, wanted.z, wanted.w));
        chain.child.SetWorldTransform(transform);
        // ExpectSameRotation is used because the node may return the negated quaternion.
        ExpectSameRotation(wanted, chain.child.GetWorldOrientation(), 1e-5f);
        ExpectNear({1, 2, 3}, chain.child.GetWorldPosition(), 1e-4f);

        btTransform back;
        // This overload writes the world transform back into the btTransform it is given.
        chain.child.GetWorldTransform(back);
        EXPECT_NEAR(1.0f, back.getOrigin().x(), 1e-4f);
        EXPECT_NEAR(3.0f, back.getOrigin().z(), 1e-4f);
    }
}

TEST(SceneNodeTransform, InheritanceFlagsDecideWhatTheChildTakes)
{
    struct Case
    {
        const char* label;
        bool position, orientation, scale;
        glm::vec3 expected;
    };
    // Parent at (10, 0, 0) turned 90 degrees about y and scaled 2; child at (1, 0, 0).
    const Case cases[] = {
        {"all", true, true, true, {10, 0, -2}},
        {"position and orientation", true, true, false, {10, 0, -1}},
        {"position and scale", true, false, true, {12, 0, 0}},
        {"position only", true, false, false, {11, 0, 0}},
        {"none", false, false, false, {1, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        SceneNode parent, child;
        parent.AttachChild(child);
        child.inheritPosition = c.position;
        child.inheritOrientation = c.orientation;
        child.inheritScale = c.scale;
        parent.SetPosition(10, 0, 0);
        parent.SetOrientation(AxisAngle(90, {0, 1, 0}));
        parent.SetScale(2, 2, 2);
        child.SetPosition(1, 0, 0);
        // With every flag, the parent turns (1, 0, 0) to (0, 0, -1), scales it to (0, 0, -2) and
        // moves it to (10, 0, -2); without scale that is (10, 0, -1), without orientation (2, 0,
        // 0) + (10, 0, 0) = (12, 0, 0), and with no flag the local position stands as the world
        // one.
        ExpectNear(c.expected, child.GetWorldPosition(), 1e-5f);
        // Whatever the flags, setting a world position has to undo only the parts the child takes,
        // so it reads back unchanged.
        child.SetWorldPosition({-3, 4, 5});
        ExpectNear({-3, 4, 5}, child.GetWorldPosition(), 1e-5f);
    }
}

TEST(SceneNodeTransform, RotateTurnsAboutTheNormalisedLocalAxis)
{
    struct Case
    {
        const char* label;
        glm::vec3 axis;
    };
    // The same axis at lengths 1, 5 and 0.01 must give the same unit quaternion; otherwise the
    // turned parent would scale its child's offset.
    const Case cases[] = {{"unit axis", {0, 1, 0}}, {"long axis", {0, 5, 0}}, {"short axis", {0, 0.01f, 0}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        SceneNode parent, child;
        parent.AttachChild(child);
        child.SetPosition(0, 0, -1);
        // Turning 90 degrees about y carries the child's (0, 0, -1) to (-1, 0, 0), and the
        // parent's own -z forward to the same vector.
        parent.Rotate(90, c.axis);
        EXPECT_NEAR(1.0f, glm::length(parent.orientation), 1e-6f);
        // A turned parent must neither stretch nor shrink its child's offset.
        ExpectNear({-1, 0, 0}, child.GetWorldPosition(), 1e-5f);
        ExpectNear({-1, 0, 0}, parent.GetForwardVector(), 1e-5f);
    }

    RecordingHandler handler;
    SceneNode node;
    node.AttachEventHandler(handler);
    // A zero axis gives no direction to turn about; the orientation must stay at identity and the
    // handler must hear nothing.
    node.Rotate(45, {0, 0, 0});
    EXPECT_TRUE(handler.ownEvents.empty());
    EXPECT_EQ(glm::quat(1, 0, 0, 0), node.orientation);
}

TEST(SceneNodeTransform, TranslateMovesAlongTheNodesOwnAxes)
{
    SceneNode node;
    node.SetOrientation(AxisAngle(90, {0, 1, 0}));
    // Translate moves along the node's own axes: after the 90 degree turn about y, local (0, 0,
    // -2) becomes (-2, 0, 0).
    node.Translate({0, 0, -2});
    ExpectNear({-2, 0, 0}, node.position, 1e-5f);
}

TEST(SceneNodeTransform, LookAtPointsTheMinusZAxisAtTheTarget)
{
    SceneNode parent, node;
    parent.AttachChild(node);
    // The node sits at the parent's origin, world (1, 1, 1), so the target lies straight along +x;
    // its forward must be (1, 0, 0) whatever the parent's turn.
    parent.SetOrientation(AxisAngle(60, {1, 0, 0}));
    parent.SetPosition(1, 1, 1);
    node.LookAt({5, 1, 1}, {0, 1, 0});
    ExpectNear({1, 0, 0}, node.GetForwardVector(), 1e-5f);
}

TEST(SceneNodeTransform, DisableOrientationInheritanceKeepsTheWorldOrientation)
{
    SceneNode parent, child;
    parent.AttachChild(child);
    parent.SetOrientation(AxisAngle(90, {0, 1, 0}));
    child.SetOrientation(AxisAngle(30, {1, 0, 0}));
    glm::quat before = child.GetWorldOrientation();
    // The world orientation must be the same right after disabling, so the parent's turn is kept
    // in the child's own value; a later turn of the parent no longer reaches the child.
    child.DisableOrientationInheritance();
    ExpectSameRotation(before, child.GetWorldOrientation(), 1e-6f);
    parent.SetOrientation(AxisAngle(10, {0, 0, 1}));
    ExpectSameRotation(before, child.GetWorldOrientation(), 1e-6f);
}

TEST(SceneNodeNotifications, UnchangedValuesPostNothingAndChangesPostOnce)
{
    RecordingScene scene;
    RecordingHandler handler;
    SceneNode node;
    node.name.Assign("n");
    node.AttachEventHandler(handler);
    node.SetPosition(1, 2, 3);
    node.SetOrientation(AxisAngle(10, {0, 1, 0}));
    node.SetScale(2, 3, 4);
    // The node joins the scene after its values are set, and both logs are cleared, so only each
    // case's change is compared.
    scene.AddSceneNode(node);
    handler.ownEvents.clear();
    scene.events.clear();

    struct Case
    {
        const char* label;
        void (*change)(SceneNode&);
        const char* expected;  // null: nothing at all
    };
    // Setting a value equal to the current one posts nothing to handler or scene; a real change
    // posts one event, "Transform" for position and orientation, "Scale" for scale and
    // "Visibility" for visibility.
    const Case cases[] = {
        {"same position", [](SceneNode& n) { n.SetPosition(1, 2, 3); }, nullptr},
        {"same orientation", [](SceneNode& n) { n.SetOrientation(n.orientation); }, nullptr},
        {"same scale", [](SceneNode& n) { n.SetScale(2, 3, 4); }, nullptr},
        {"same visibility", [](SceneNode& n) { n.SetVisible(true); }, nullptr},
        {"one position component", [](SceneNode& n) { n.SetPosition(1, 2, 3.5f); }, "Transform n"},
        {"one orientation component",
         [](SceneNode& n) {
             glm::quat q = n.orientation;
             // Negating only w turns the 10 degree rotation into its inverse, unlike negating all
             // four, so this is a real change.
             q.w = -q.w;
             n.SetOrientation(q);
         },
         "Transform n"},
        {"one scale component", [](SceneNode& n) { n.SetScale(2, 3, 5); }, "Scale n"},
        {"visibility", [](SceneNode& n) { n.SetVisible(false); }, "Visibility n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        handler.ownEvents.clear();
        scene.events.clear();
        c.change(node);
        // A null expectation means both logs must stay empty, not even holding an unrelated event.
        if (c.expected == nullptr)
        {
            EXPECT_TRUE(handler.ownEvents.empty());
            EXPECT_TRUE(scene.events.empty());
        }
        else
        {
            EXPECT_EQ(std::vector<std::string>{c.expected}, handler.ownEvents);
            EXPECT_EQ(std::vector<std::string>{c.expected}, scene.events);
        }
    }
    scene.RemoveSceneNode(node);
}

TEST(SceneNodeNotifications, SetWorldTransformPostsExactlyOnce)
{
    struct Case
    {
        const char* label;
        btVector3 origin;
        btQuaternion rotation;
    };
    // Even a transform equal to the node's current one, identity at the origin, is expected to
    // post once for the node and once for its child, and nothing for the parent.
    const Case cases[] = {
        {"position and rotation change", btVector3(4, 5, 6), btQuaternion(btVector3(0, 1, 0), 1.0f)},
        {"nothing changes", btVector3(0, 0, 0), btQuaternion(0, 0, 0, 1)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        RecordingScene scene;
        std::vector<std::string> log;
        // The three handlers share one log, so the comparison also checks order: the node before
        // its child.
        RecordingHandler parentHandler(log), nodeHandler(log), childHandler(log);
        SceneNode parent, node, child, detached;
        parent.name.Assign("p");
        node.name.Assign("n");
        child.name.Assign("c");
        parent.AttachChild(node);
        node.AttachChild(child);
        scene.AddSceneNode(parent);
        parent.AttachEventHandler(parentHandler);
        node.AttachEventHandler(nodeHandler);
        child.AttachEventHandler(childHandler);
        scene.events.clear();

        btTransform transform(c.rotation, c.origin);
        node.SetWorldTransform(transform);
        EXPECT_EQ((std::vector<std::string>{"Transform n", "Transform c"}), log);
        EXPECT_EQ((std::vector<std::string>{"Transform n", "Transform c"}), scene.events);
        // The counter that holds events back during the update must be back at 0 after the call.
        EXPECT_EQ(0, node.eventLockCounter);
        scene.RemoveSceneNode(parent);
    }
}

TEST(SceneNodeNotifications, ChildrenHearOnlyWhatTheyInherit)
{
    struct Case
    {
        const char* label;
        bool position, orientation, scale;
        std::vector<std::string> expected;
    };
    // Rotate posts "Transform p" and SetScale "Scale p"; the child hears the first if it inherits
    // position or orientation, and the second only if it inherits scale.
    const Case cases[] = {
        {"all", true, true, true, {"Transform p", "Transform c", "Scale p", "Scale c"}},
        {"position only", true, false, false, {"Transform p", "Transform c", "Scale p"}},
        {"orientation only", false, true, false, {"Transform p", "Transform c", "Scale p"}},
        {"scale only", false, false, true, {"Transform p", "Scale p", "Scale c"}},
        {"none", false, false, false, {"Transform p", "Scale p"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        std::vector<std::string> log;
        RecordingHandler parentHandler(log), childHandler(log);
        SceneNode parent, child;
        parent.name.Assign("p");
        child.name.Assign("c");
        parent.AttachChild(child);
        child.inheritPosition = c.position;
        child.inheritOrientation = c.orientation;
        child.inheritScale = c.scale;
        parent.AttachEventHandler(parentHandler);
        child.AttachEventHandler(childHandler);
        parent.Rotate(30, {0, 1, 0});
        parent.SetScale(2, 1, 1);
        EXPECT_EQ(c.expected, log);
    }
}
