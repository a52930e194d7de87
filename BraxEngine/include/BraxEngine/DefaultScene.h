#pragma once

#include <BraxCore/List.h>
#include <BraxEngine/CollisionWorld.h>
#include <BraxEngine/DynamicsWorld.h>
#include <BraxEngine/NavigationMesh.h>
#include <BraxEngine/Scene.h>

#include <unordered_set>
#include <vector>

namespace BraxEngine
{
    class AmbientLightComponent;
    class DirectionalLightComponent;
    class ModelComponent;
    class PointLightComponent;
    class SpotLightComponent;
    struct DefaultSceneCullingObjects;

    // Runs a contact test inside Bullet's: the application's callback decides
    // which nodes count and hears of every touching pair.
    class DefaultSceneContactTestCallback : public btCollisionWorld::ContactResultCallback
    {
    public:
        ContactTestCallback* callback;

        explicit DefaultSceneContactTestCallback(ContactTestCallback& applicationCallback);

        bool needsCollision(btBroadphaseProxy* proxy) const override;
        btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* first, int firstPart,
                                 int firstIndex, const btCollisionObjectWrapper* second, int secondPart,
                                 int secondIndex) override;
    };

    // The scene: its nodes, lights and viewports, a physics world for the nodes'
    // bodies and ghosts, a culling world with one object per model and point or
    // spot light, and the navigation mesh. It links nodes and viewports, never
    // owns them.
    class DefaultScene : public Scene
    {
    public:
        BraxCore::List<SceneViewport*> viewports;
        BraxCore::List<SceneNode*> sceneNodes;
        BraxCore::List<AmbientLightComponent*> ambientLights;
        BraxCore::List<DirectionalLightComponent*> directionalLights;
        DynamicsWorld dynamicsWorld;
        CollisionWorld cullingWorld;
        NavigationMesh navigationMesh;

        DefaultScene() = default;
        // Every node leaves first, each announced; viewports still listed are not told.
        ~DefaultScene() override;

        void AddSceneNode(SceneNode& node) override;
        void RemoveSceneNode(SceneNode& node) override;
        void Update(double deltaTime) override;
        SceneNode* FindFirstNode(const char* name) override;
        SceneNode* FindFirstNodeWithComponent(const char* componentName) override;
        void AddViewport(SceneViewport& viewport) override;
        void RemoveViewport(SceneViewport& viewport) override;
        void GetAABB(glm::vec3& min, glm::vec3& max) override;
        SceneNode* RayTest(const glm::vec3& start, const glm::vec3& end) override;
        SceneNode* RayTest(const glm::vec3& start, const glm::vec3& end, RayTestCallback& callback) override;
        void ContactTest(const SceneNode& node, ContactTestCallback& callback) override;
        void AddVisibleObjects(SceneViewport& viewport) override;
        void SetGravity(float x, float y, float z) override;
        void GetGravity(float& x, float& y, float& z) override;
        void SetWalkableHeight(float value) override { this->navigationMesh.SetWalkableHeight(value); }
        void SetWalkableRadius(float value) override { this->navigationMesh.SetWalkableRadius(value); }
        void SetWalkableSlope(float value) override { this->navigationMesh.SetWalkableSlope(value); }
        void SetWalkableClimb(float value) override { this->navigationMesh.SetWalkableClimb(value); }
        float GetWalkableHeight() override { return this->navigationMesh.GetWalkableHeight(); }
        float GetWalkableRadius() override { return this->navigationMesh.GetWalkableRadius(); }
        float GetWalkableSlope() override { return this->navigationMesh.GetWalkableSlope(); }
        float GetWalkableClimb() override { return this->navigationMesh.GetWalkableClimb(); }

        void OnSceneNodeAdded(SceneNode& node) override;
        void OnSceneNodeRemoved(SceneNode& node) override;
        void OnSceneNodeTransform(SceneNode& node) override;
        void OnSceneNodeScale(SceneNode& node) override;
        void OnSceneNodeComponentAdded(SceneNode& node, Component& component) override;
        void OnSceneNodeComponentRemoved(SceneNode& node, Component& component) override;
        void OnSceneNodeComponentChanged(SceneNode& node, Component& component) override;

        // The spot light's reach: where its attenuation reaches 100. Always finite
        // and not negative.
        static float GetSpotLightReach(const SpotLightComponent& light);

    private:
        void UpdateNode(SceneNode& node, double deltaTime);
        void ReportContacts();
        DefaultSceneCullingObjects* GetCullingObjects(const SceneNode& node) const;
        void CreateModelCullingObject(ModelComponent& component);
        void DestroyModelCullingObject(SceneNode& node);
        void CreatePointLightCullingObject(PointLightComponent& component);
        void DestroyPointLightCullingObject(PointLightComponent& component);
        void CreateSpotLightCullingObject(SpotLightComponent& component);
        void DestroySpotLightCullingObject(SpotLightComponent& component);
        void MoveCullingObjects(SceneNode& node);
        void RescaleModelCullingObject(SceneNode& node);

        // Nodes that left the scene while the update walks its nodes: the walk
        // skips them (they may be gone), and nodes that joined wait for the next update.
        bool walkingNodes = false;
        std::unordered_set<SceneNode*> leftDuringWalk;
    };
}
