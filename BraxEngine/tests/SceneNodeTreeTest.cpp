/*
 * Checks SceneNode's tree bookkeeping: the doubly linked child list, attach and detach, searches
 * and relations, visibility through ancestors, scene membership when a subtree moves or a node is
 * destroyed, and components, plus the pause counting of the scene interface. RecordingHandler
 * instances that share one log make the order of events across nodes visible. RecordingScene
 * records what the scene hears, prefixed by its name when it has one. Scene additions and removals
 * of a subtree run children before parents.
 */
#include "RecordingHandler.h"
#include "RecordingScene.h"

#include <BraxEngine/AmbientLightComponent.h>
#include <BraxEngine/CameraComponent.h>
#include <BraxEngine/PointLightComponent.h>
#include <BraxEngine/SceneNode.h>
#include <BraxEngine/SpotLightComponent.h>

#include <gtest/gtest.h>

#include <memory>

using BraxEngine::SceneNode;
using BraxEngineTest::RecordingHandler;
using BraxEngineTest::RecordingScene;

namespace
{
    // Walks the child list forward through nextSibling and backward through previousSibling; both
    // walks must give the same nodes in the same order, so a broken link in either direction fails
    // the calling test.
    std::vector<SceneNode*> Children(const SceneNode& parent)
    {
        std::vector<SceneNode*> result;
        for (SceneNode* child = parent.firstChild; child != nullptr; child = child->nextSibling)
            result.push_back(child);
        // The backward links must tell the same story.
        std::vector<SceneNode*> backwards;
        for (SceneNode* child = parent.lastChild; child != nullptr; child = child->previousSibling)
            backwards.insert(backwards.begin(), child);
        EXPECT_EQ(result, backwards);
        return result;
    }
}

TEST(SceneNodeTree, AttachAndDetachKeepTheSiblingLinks)
{
    std::vector<std::string> log;
    RecordingHandler handler(log), otherHandler(log);
    SceneNode parent, a, b, c, other;
    parent.name.Assign("p");
    other.name.Assign("o");
    a.name.Assign("a");
    b.name.Assign("b");
    c.name.Assign("c");
    parent.AttachEventHandler(handler);
    // The same handler is attached twice, yet the log below holds each event once, so a repeated
    // attach adds no second delivery.
    parent.AttachEventHandler(handler);
    other.AttachEventHandler(otherHandler);

    parent.AttachChild(a);
    parent.AttachChild(b);
    parent.AttachChild(c);
    EXPECT_EQ((std::vector<SceneNode*>{&a, &b, &c}), Children(parent));

    // Attaching to the current parent changes nothing, not even the order.
    log.clear();
    parent.AttachChild(a);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ((std::vector<SceneNode*>{&a, &b, &c}), Children(parent));

    // Moving b to another parent posts its detach to the old parent's handler, then its attach to
    // the new one; a and c close the gap.
    other.AttachChild(b);
    EXPECT_EQ((std::vector<std::string>{"Detach p b", "Attach o b"}), log);
    EXPECT_EQ((std::vector<SceneNode*>{&a, &c}), Children(parent));
    EXPECT_EQ(&other, b.parent);

    log.clear();
    // Children are detached first to last, and each loses its parent and sibling links.
    parent.DetachAllChildren();
    EXPECT_EQ((std::vector<std::string>{"Detach p a", "Detach p c"}), log);
    EXPECT_EQ(nullptr, parent.firstChild);
    EXPECT_EQ(nullptr, parent.lastChild);
    EXPECT_EQ(nullptr, a.parent);
    EXPECT_EQ(nullptr, c.previousSibling);
}

TEST(SceneNodeTree, RelationsAndSearches)
{
    SceneNode root, first, second, deep, deeper;
    first.name.Assign("first");
    second.name.Assign("second");
    deep.name.Assign("target");
    deeper.name.Assign("target");
    root.AttachChild(first);
    root.AttachChild(second);
    second.AttachChild(deep);
    deep.AttachChild(deeper);
    deeper.AddComponent<BraxEngine::CameraComponent>();

    // Both deep and deeper are named "target"; the recursive search returns deep, the one nearer
    // the root, while a non-recursive search looks only at direct children and finds neither.
    EXPECT_EQ(&deep, root.FindFirstChild("target", true));
    EXPECT_EQ(nullptr, root.FindFirstChild("target", false));
    EXPECT_EQ(&second, root.FindFirstChild("second", false));
    EXPECT_EQ(nullptr, root.FindFirstChild("missing", true));
    // Components are found by the name "Camera", and only below the direct children when the
    // search is recursive.
    EXPECT_EQ(&deeper, root.FindFirstChildWithComponent("Camera", true));
    EXPECT_EQ(nullptr, root.FindFirstChildWithComponent("Camera", false));

    struct Case
    {
        const char* label;
        SceneNode* a;
        SceneNode* b;
        bool descendant, ancestor, relative;
    };
    // IsRelative holds only for an ancestor or a descendant; siblings, cousins and a node against
    // itself are not relatives.
    const Case cases[] = {
        {"grandchild of root", &deeper, &root, true, false, true},
        {"root over grandchild", &root, &deeper, false, true, true},
        {"siblings", &first, &second, false, false, false},
        {"cousin", &first, &deep, false, false, false},
        {"itself", &deep, &deep, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.descendant, c.a->IsDescendantOf(*c.b));
        EXPECT_EQ(c.ancestor, c.a->IsAncestorOf(*c.b));
        EXPECT_EQ(c.relative, c.a->IsRelative(*c.b));
    }
}

TEST(SceneNodeTree, VisibilityWalksTheAncestors)
{
    RecordingHandler leafHandler;
    SceneNode root, middle, leaf;
    root.AttachChild(middle);
    middle.AttachChild(leaf);
    leaf.AttachEventHandler(leafHandler);
    // Hiding middle makes the leaf report not visible by walking its ancestors, while the leaf's
    // own flag stays true and its handler hears nothing.
    middle.SetVisible(false);
    EXPECT_FALSE(leaf.IsVisible());
    EXPECT_TRUE(leaf.visible);
    middle.SetVisible(true);
    EXPECT_TRUE(leaf.IsVisible());
    EXPECT_TRUE(leafHandler.ownEvents.empty());
}

TEST(SceneNodeScene, SubtreeMovesBetweenScenesChildrenFirst)
{
    RecordingScene sceneA("A"), sceneB("B");
    std::vector<std::string> log;
    RecordingHandler rootHandler(log), childHandler(log), grandchildHandler(log);
    SceneNode root, child, grandchild, target;
    root.name.Assign("r");
    child.name.Assign("c");
    grandchild.name.Assign("g");
    target.name.Assign("t");
    root.AttachChild(child);
    child.AttachChild(grandchild);
    // Adding a subtree adds its deepest nodes first: grandchild, child, then root.
    sceneA.AddSceneNode(root);
    sceneB.AddSceneNode(target);
    EXPECT_EQ((std::vector<std::string>{"A Added g", "A Added c", "A Added r"}), sceneA.events);

    root.AttachEventHandler(rootHandler);
    child.AttachEventHandler(childHandler);
    grandchild.AttachEventHandler(grandchildHandler);
    sceneA.events.clear();
    sceneB.events.clear();

    // Attaching under a node of scene B moves the whole subtree, children first: each node posts
    // SceneChanged, leaves A and joins B in that order.
    target.AttachChild(root);
    EXPECT_EQ((std::vector<std::string>{"SceneChanged g", "SceneChanged c", "SceneChanged r"}), log);
    EXPECT_EQ((std::vector<std::string>{"A Removed g", "A Removed c", "A Removed r"}), sceneA.events);
    EXPECT_EQ((std::vector<std::string>{"B Added g", "B Added c", "B Added r"}), sceneB.events);
    EXPECT_EQ(&sceneB, grandchild.scene);

    // Detaching keeps the scene; attaching under a node outside any scene leaves it.
    target.DetachChild(root);
    EXPECT_EQ(&sceneB, root.scene);
    SceneNode outside;
    // outside belongs to no scene, so attaching under it takes the subtree out of B, and GetScene
    // finds no ancestor with a scene either.
    outside.AttachChild(root);
    EXPECT_EQ(nullptr, grandchild.scene);
    EXPECT_EQ(nullptr, grandchild.GetScene());
    sceneB.RemoveSceneNode(target);
}

TEST(SceneNodeScene, GetSceneFallsBackToTheNearestAncestor)
{
    RecordingScene scene;
    SceneNode root, child;
    root.AttachChild(child);
    // Only the root carries the scene here, so GetScene has to climb to it; the pointer is cleared
    // again before the nodes are destroyed.
    root.scene = &scene;  // as a scene that keeps its data on the root alone would
    EXPECT_EQ(nullptr, child.scene);
    EXPECT_EQ(&scene, child.GetScene());
    root.scene = nullptr;
}

TEST(SceneNodeScene, DestroyedParentLeavesItsChildrenParentlessAndOutOfTheScene)
{
    RecordingScene scene;
    std::vector<std::string> log;
    RecordingHandler grandparentHandler(log), parentHandler(log);
    SceneNode grandparent, first, second;
    auto parent = std::make_unique<SceneNode>();
    grandparent.name.Assign("gp");
    parent->name.Assign("p");
    first.name.Assign("a");
    second.name.Assign("b");
    grandparent.AttachChild(*parent);
    parent->AttachChild(first);
    parent->AttachChild(second);
    parent->AddComponent<BraxEngine::CameraComponent>();
    scene.AddSceneNode(grandparent);

    grandparent.AttachEventHandler(grandparentHandler);
    parent->AttachEventHandler(parentHandler);
    scene.events.clear();

    // Destroying the parent posts its own leaving first (scene change, detach from gp, Destroy),
    // then detaches its children in order and removes its component last; the scene hears both
    // children removed before the parent.
    parent.reset();
    EXPECT_EQ((std::vector<std::string>{"SceneChanged p", "Detach gp p", "Destroy p", "Detach p a", "Detach p b",
                                        "ComponentRemoved Camera p"}),
              log);
    EXPECT_EQ((std::vector<std::string>{"Removed a", "Removed b", "Removed p"}), scene.events);
    for (SceneNode* child : {&first, &second})
    {
        EXPECT_EQ(nullptr, child->parent);
        EXPECT_EQ(nullptr, child->nextSibling);
        EXPECT_EQ(nullptr, child->previousSibling);
        EXPECT_EQ(nullptr, child->scene);
    }
    EXPECT_EQ(nullptr, grandparent.firstChild);
    scene.RemoveSceneNode(grandparent);
}

TEST(SceneNodeComponents, AddGetRemoveAndTheirNotifications)
{
    RecordingScene scene;
    RecordingHandler handler;
    SceneNode node;
    node.name.Assign("n");
    node.AttachEventHandler(handler);
    scene.AddSceneNode(node);
    scene.events.clear();

    auto* light = node.AddComponent<BraxEngine::PointLightComponent>();
    light->colour = glm::vec3(0.5f);
    // A second AddComponent of a type already present returns the existing component and posts no
    // second ComponentAdded.
    EXPECT_EQ(light, node.AddComponent<BraxEngine::PointLightComponent>());
    EXPECT_EQ(light, node.GetComponent<BraxEngine::PointLightComponent>());
    EXPECT_EQ(light, node.GetComponentByName("PointLight"));
    EXPECT_EQ(&node, light->GetNode());
    EXPECT_EQ(nullptr, node.GetComponent<BraxEngine::SpotLightComponent>());
    EXPECT_EQ((std::vector<std::string>{"ComponentAdded PointLight n"}), scene.events);

    node.RemoveComponent<BraxEngine::PointLightComponent>();
    // Removing a component that is already gone does nothing further.
    node.RemoveComponent<BraxEngine::PointLightComponent>();
    EXPECT_EQ(nullptr, node.GetComponent<BraxEngine::PointLightComponent>());
    auto* fresh = node.AddComponent<BraxEngine::PointLightComponent>();
    // The new component starts at its default colour of 1, not the 0.5 set on the removed one, so
    // removal destroyed the old object.
    EXPECT_EQ(glm::vec3(1.0f), fresh->colour);

    node.AddComponent<BraxEngine::AmbientLightComponent>();
    node.AddComponent<BraxEngine::CameraComponent>();
    handler.ownEvents.clear();
    node.RemoveAllComponents();
    // Smallest name first.
    EXPECT_EQ((std::vector<std::string>{"ComponentRemoved AmbientLight n", "ComponentRemoved Camera n",
                                        "ComponentRemoved PointLight n"}),
              handler.ownEvents);
    EXPECT_EQ(0u, node.components.count);
    scene.RemoveSceneNode(node);
}

TEST(SceneInterface, PauseAndResumeTellTheSceneOncePerChange)
{
    RecordingScene scene;
    scene.Resume();
    // Resume while running and a second Pause change nothing; only real state changes reach the
    // scene, once each.
    scene.Pause();
    scene.Pause();
    EXPECT_TRUE(scene.IsPaused());
    scene.Resume();
    scene.Resume();
    EXPECT_FALSE(scene.IsPaused());
    EXPECT_EQ(1, scene.pauses);
    EXPECT_EQ(1, scene.resumes);
}
