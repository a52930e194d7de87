#pragma once

#include <glm/vec3.hpp>

#include <cstdint>

class btManifoldPoint;

namespace BraxEngine
{
    class Component;
    class RayTestCallback;
    class SceneNode;
    class SceneViewport;

    // The application's side of a contact test: which nodes to test and what to do
    // with each touching pair.
    class ContactTestCallback
    {
    public:
        int16_t collisionGroup = 0;
        int16_t collisionMask = 0;

        virtual ~ContactTestCallback() = default;
        virtual bool NeedsCollision(int16_t group, int16_t mask, SceneNode* node) = 0;
        virtual void ProcessCollision(SceneNode& nodeA, SceneNode& nodeB, const btManifoldPoint& point) = 0;
    };

    // The set of nodes that are simulated and drawn together. Nodes and components
    // reach their scene only through the notifications below, whose default bodies
    // do nothing so that an implementation overrides only what it derives data from.
    class Scene
    {
    public:
        bool paused = false;

        Scene() = default;
        Scene(const Scene&) = delete;
        Scene& operator=(const Scene&) = delete;
        virtual ~Scene() = default;

        virtual void AddSceneNode(SceneNode& node) = 0;
        virtual void RemoveSceneNode(SceneNode& node) = 0;
        virtual void Update(double deltaTime) = 0;
        virtual SceneNode* FindFirstNode(const char* name) = 0;
        virtual SceneNode* FindFirstNodeWithComponent(const char* componentName) = 0;
        virtual void AddViewport(SceneViewport& viewport) = 0;
        virtual void RemoveViewport(SceneViewport& viewport) = 0;
        virtual void GetAABB(glm::vec3& min, glm::vec3& max) = 0;
        virtual SceneNode* RayTest(const glm::vec3& start, const glm::vec3& end) = 0;
        virtual SceneNode* RayTest(const glm::vec3& start, const glm::vec3& end, RayTestCallback& callback) = 0;
        virtual void ContactTest(const SceneNode& node, ContactTestCallback& callback) = 0;
        virtual void AddVisibleObjects(SceneViewport& viewport) = 0;
        virtual void SetGravity(float x, float y, float z) = 0;
        virtual void GetGravity(float& x, float& y, float& z) = 0;
        virtual void SetWalkableHeight(float height) = 0;
        virtual void SetWalkableRadius(float radius) = 0;
        virtual void SetWalkableSlope(float slope) = 0;
        virtual void SetWalkableClimb(float climb) = 0;
        virtual float GetWalkableHeight() = 0;
        virtual float GetWalkableRadius() = 0;
        virtual float GetWalkableSlope() = 0;
        virtual float GetWalkableClimb() = 0;

        virtual void OnSceneNodeAdded(SceneNode&) {}
        virtual void OnSceneNodeRemoved(SceneNode&) {}
        virtual void OnSceneNodeTransform(SceneNode&) {}
        virtual void OnSceneNodeScale(SceneNode&) {}
        // Reserved: no node sends it.
        virtual void OnSceneNodeReserved(SceneNode&) {}
        virtual void OnSceneNodeVisibilityChanged(SceneNode&) {}
        virtual void OnSceneNodeComponentAdded(SceneNode&, Component&) {}
        virtual void OnSceneNodeComponentRemoved(SceneNode&, Component&) {}
        virtual void OnSceneNodeComponentChanged(SceneNode&, Component&) {}
        virtual void OnPause() {}
        virtual void OnResume() {}

        // Each tells the implementation once per actual change.
        void Pause()
        {
            if (this->paused)
                return;
            this->paused = true;
            OnPause();
        }

        void Resume()
        {
            if (!this->paused)
                return;
            this->paused = false;
            OnResume();
        }

        bool IsPaused() const { return this->paused; }
    };
}
