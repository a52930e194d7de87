/*
 * Tests a game object's hooks and its collector. CountingObject logs each hook it receives into a
 * caller's vector and counts its own destruction in a caller's int. The tests compare the logged
 * order with what node changes, scene membership and deletion produce. The collector test marks
 * objects, one held by a nonzero reference count and one marked twice, and checks that each pass
 * deletes only unheld objects and keeps the held one listed until its count drops.
 */
#include "RecordingScene.h"

#include <BraxEngine/CameraComponent.h>
#include <BraxEngine/GameObject.h>
#include <BraxEngine/GameObjectGC.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using BraxEngineTest::RecordingScene;

namespace
{
    // Holds references, so the log and counter must outlive the object; the destructor writes into
    // them even when the collector deletes it.
    class CountingObject : public BraxEngine::GameObject
    {
    public:
        std::vector<std::string>& calls;
        int& deletions;

        CountingObject(std::vector<std::string>& log, int& deleted) : calls(log), deletions(deleted) {}
        ~CountingObject() override { ++this->deletions; }

        void OnTransform() override { calls.push_back("Transform"); }
        void OnScale() override { calls.push_back("Scale"); }
        void OnSceneChanged() override { calls.push_back("SceneChanged"); }
        void OnVisibilityChanged() override { calls.push_back("Visibility"); }
        void OnComponentAdded(BraxEngine::Component& c) override { calls.push_back(std::string("Added ") + c.GetName()); }
        void OnComponentRemoved(BraxEngine::Component& c) override
        {
            calls.push_back(std::string("Removed ") + c.GetName());
        }
        void OnUpdate(double) override { calls.push_back("Update"); }
    };
}

TEST(GameObject, NodeNotificationsBecomeOperations)
{
    std::vector<std::string> calls;
    int deletions = 0;
    RecordingScene scene;
    CountingObject object(calls, deletions);
    BraxEngine::SceneNode& node = object.GetSceneNode();
    node.AddComponent<BraxEngine::CameraComponent>();
    node.SetPosition(1, 0, 0);
    node.SetScale(2, 2, 2);
    node.SetVisible(false);
    scene.AddSceneNode(node);
    // Calls each registered handler's OnUpdate directly, which the expected log shows reaching the
    // object as Update.
    for (auto* item = node.eventHandlers.root; item != nullptr; item = item->next)
        item->value->OnUpdate(node, 0.5);
    node.RemoveComponent<BraxEngine::CameraComponent>();
    scene.RemoveSceneNode(node);
    // Changes made before joining the scene are logged first; leaving the scene logs SceneChanged
    // a second time.
    EXPECT_EQ((std::vector<std::string>{"Added Camera", "Transform", "Scale", "Visibility", "SceneChanged", "Update",
                                        "Removed Camera", "SceneChanged"}),
              calls);
}

TEST(GameObject, DestructionTellsTheSceneButRunsNoOperation)
{
    std::vector<std::string> calls;
    int deletions = 0;
    RecordingScene scene;
    auto* object = new CountingObject(calls, deletions);
    object->sceneNode.name.Assign("o");
    object->GetSceneNode().AddComponent<BraxEngine::CameraComponent>();
    scene.AddSceneNode(object->GetSceneNode());
    // Clears what setup logged, so only the effects of deletion are checked.
    calls.clear();
    scene.events.clear();
    delete object;
    EXPECT_TRUE(calls.empty());
    // Deletion reports the node's removal to the scene by its name yet runs no hook, not even
    // Removed Camera.
    EXPECT_EQ((std::vector<std::string>{"Removed o"}), scene.events);
    EXPECT_EQ(1, deletions);
}

TEST(GameObjectGC, CollectsOnlyObjectsNobodyHolds)
{
    std::vector<std::string> calls;
    int deletions = 0;
    BraxEngine::GameObjectGC collector;
    // A pass over an empty collector must do nothing.
    collector.Collect();

    auto* first = new CountingObject(calls, deletions);
    auto* held = new CountingObject(calls, deletions);
    auto* behind = new CountingObject(calls, deletions);
    held->referenceCount = 1;
    collector.MarkForCollection(*first);
    collector.MarkForCollection(*held);
    // The deletion count after the pass shows that first, though marked twice, is deleted once.
    collector.MarkForCollection(*first);
    collector.MarkForCollection(*behind);

    collector.Collect();
    // first and behind go; held stays because its count is 1.
    EXPECT_EQ(2, deletions);
    collector.Collect();
    collector.Collect();
    EXPECT_EQ(2, deletions);
    ASSERT_NE(nullptr, collector.objects.root);
    EXPECT_EQ(held, collector.objects.root->value);
    EXPECT_EQ(nullptr, collector.objects.root->next);

    // Once its count drops to zero, the next pass deletes it and empties the list.
    held->referenceCount = 0;
    collector.Collect();
    EXPECT_EQ(3, deletions);
    EXPECT_EQ(nullptr, collector.objects.root);
}
