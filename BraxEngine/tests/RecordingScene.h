/*
 * A Scene whose spatial, physics and navigation methods are inert stubs, while each node
 * notification becomes one text line in `events` so tests can compare the order of scene
 * callbacks. Adding or removing a node only sets or clears the node's scene pointer and records
 * nothing itself; any line comes through the OnSceneNode... callbacks. Pause and resume are only
 * counted. All lines pass through Record, which prefixes `label` when it is set.
 */
#pragma once

// A scene that only writes down the notifications it receives, as lines
// "Added n1", "Removed n2", "Transform n1"..., the nodes named by their `name`.

#include <BraxEngine/Component.h>
#include <BraxEngine/Scene.h>
#include <BraxEngine/SceneNode.h>

#include <string>
#include <vector>

namespace BraxEngineTest
{
    class RecordingScene : public BraxEngine::Scene
    {
    public:
        // Prefix for every line when non-empty, e.g. "left" turns "Added n1" into "left Added n1".
        std::string label;
        std::vector<std::string> events;
        // Incremented by OnPause and OnResume only; nothing here resets them.
        int pauses = 0;
        int resumes = 0;

        // The default empty label leaves lines unprefixed.
        explicit RecordingScene(std::string sceneLabel = "") : label(std::move(sceneLabel)) {}

        // Only points the node at this scene; no line is written here.
        void AddSceneNode(BraxEngine::SceneNode& node) override { node.SetScene(this); }
        // Clears the node's scene with nullptr, again without a line of its own.
        void RemoveSceneNode(BraxEngine::SceneNode& node) override { node.SetScene(nullptr); }
        void Update(double) override {}
        // Every lookup and ray test returns nullptr, so no query finds a node.
        BraxEngine::SceneNode* FindFirstNode(const char*) override { return nullptr; }
        BraxEngine::SceneNode* FindFirstNodeWithComponent(const char*) override { return nullptr; }
        void AddViewport(BraxEngine::SceneViewport&) override {}
        void RemoveViewport(BraxEngine::SceneViewport&) override {}
        // The output vectors are left as the caller passed them.
        void GetAABB(glm::vec3&, glm::vec3&) override {}
        BraxEngine::SceneNode* RayTest(const glm::vec3&, const glm::vec3&) override { return nullptr; }
        BraxEngine::SceneNode* RayTest(const glm::vec3&, const glm::vec3&, BraxEngine::RayTestCallback&) override
        {
            return nullptr;
        }
        void ContactTest(const BraxEngine::SceneNode&, BraxEngine::ContactTestCallback&) override {}
        void AddVisibleObjects(BraxEngine::SceneViewport&) override {}
        void SetGravity(float, float, float) override {}
        // The outputs are left untouched, since the setter discards its values.
        void GetGravity(float&, float&, float&) override {}
        void SetWalkableHeight(float) override {}
        void SetWalkableRadius(float) override {}
        void SetWalkableSlope(float) override {}
        void SetWalkableClimb(float) override {}
        // The walkable getters return 0 whatever the setters were given.
        float GetWalkableHeight() override { return 0; }
        float GetWalkableRadius() override { return 0; }
        float GetWalkableSlope() override { return 0; }
        float GetWalkableClimb() override { return 0; }

        void OnSceneNodeAdded(BraxEngine::SceneNode& node) override { Record("Added", node); }
        void OnSceneNodeRemoved(BraxEngine::SceneNode& node) override { Record("Removed", node); }
        void OnSceneNodeTransform(BraxEngine::SceneNode& node) override { Record("Transform", node); }
        void OnSceneNodeScale(BraxEngine::SceneNode& node) override { Record("Scale", node); }
        void OnSceneNodeVisibilityChanged(BraxEngine::SceneNode& node) override { Record("Visibility", node); }
        // The component's name sits between the event word and the node, e.g. "ComponentAdded
        // <name> n1".
        void OnSceneNodeComponentAdded(BraxEngine::SceneNode& node, BraxEngine::Component& c) override
        {
            Record(std::string("ComponentAdded ") + c.GetName(), node);
        }
        void OnSceneNodeComponentRemoved(BraxEngine::SceneNode& node, BraxEngine::Component& c) override
        {
            Record(std::string("ComponentRemoved ") + c.GetName(), node);
        }
        void OnSceneNodeComponentChanged(BraxEngine::SceneNode& node, BraxEngine::Component& c) override
        {
            Record(std::string("ComponentChanged ") + c.GetName(), node);
        }
        void OnPause() override { ++this->pauses; }
        void OnResume() override { ++this->resumes; }

    private:
        // Builds "what name" or "label what name"; with label "left", what "Transform" and node
        // "n1" the line is "left Transform n1".
        void Record(const std::string& what, BraxEngine::SceneNode& node)
        {
            std::string line = this->label.empty() ? what : this->label + " " + what;
            // The node name is appended through its C string.
            this->events.push_back(line + " " + node.name.c_str());
        }
    };
}
