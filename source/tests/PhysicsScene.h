/*
 * Implements the engine's Scene interface around a bare DynamicsWorld for tests. Adding or
 * removing a node only sets the node's scene. OnSceneNodeAdded and OnSceneNodeRemoved then move
 * the node's rigid body into or out of the world and keep a running count. Update steps the world.
 * Queries, viewports, visibility and walkable settings do nothing and report null or zero.
 */
#pragma once

#include <BraxEngine/DynamicsComponent.h>
#include <BraxEngine/DynamicsWorld.h>
#include <BraxEngine/Scene.h>
#include <BraxEngine/SceneNode.h>

#include <LinearMath/btTransform.h>

// A scene that is only a physics world: the bodies of the nodes that join it
// enter the world where their nodes stand, and leave it with them. Enough to
// build a level and walk it without the renderer's scene.
class PhysicsScene : public BraxEngine::Scene
{
public:
    // A body from a node's DynamicsComponent is in this world between its node's added and removed
    // callbacks.
    BraxEngine::DynamicsWorld world;
    // Incremented by each added callback and decremented by each removed one, whether or not the
    // node has a body.
    int nodeCount = 0;

    void AddSceneNode(BraxEngine::SceneNode& node) override { node.SetScene(this); }
    void RemoveSceneNode(BraxEngine::SceneNode& node) override { node.SetScene(nullptr); }
    // At most four substeps per update: with Bullet's default fixed step of 1/60 s, any delta
    // above 4/60 s loses the rest.
    void Update(double deltaTime) override { this->world.stepSimulation(static_cast<btScalar>(deltaTime), 4); }
    // Searches and ray tests always report no node, so code under test sees nothing hit through
    // this scene.
    BraxEngine::SceneNode* FindFirstNode(const char*) override { return nullptr; }
    BraxEngine::SceneNode* FindFirstNodeWithComponent(const char*) override { return nullptr; }
    void AddViewport(BraxEngine::SceneViewport&) override {}
    void RemoveViewport(BraxEngine::SceneViewport&) override {}
    void GetAABB(glm::vec3&, glm::vec3&) override {}
    BraxEngine::SceneNode* RayTest(const glm::vec3&, const glm::vec3&) override { return nullptr; }
    BraxEngine::SceneNode* RayTest(const glm::vec3&, const glm::vec3&, BraxEngine::RayTestCallback&) override
    {
        return nullptr;
    }
    void ContactTest(const BraxEngine::SceneNode&, BraxEngine::ContactTestCallback&) override {}
    void AddVisibleObjects(BraxEngine::SceneViewport&) override {}
    void SetGravity(float x, float y, float z) override { this->world.setGravity(btVector3(x, y, z)); }
    void GetGravity(float& x, float& y, float& z) override
    {
        const btVector3 gravity = this->world.getGravity();
        x = gravity.x();
        y = gravity.y();
        z = gravity.z();
    }
    // Walkable settings are dropped and always read back as zero.
    void SetWalkableHeight(float) override {}
    void SetWalkableRadius(float) override {}
    void SetWalkableSlope(float) override {}
    void SetWalkableClimb(float) override {}
    float GetWalkableHeight() override { return 0.0f; }
    float GetWalkableRadius() override { return 0.0f; }
    float GetWalkableSlope() override { return 0.0f; }
    float GetWalkableClimb() override { return 0.0f; }

    void OnSceneNodeAdded(BraxEngine::SceneNode& node) override
    {
        ++this->nodeCount;
        auto* dynamics = node.GetComponent<BraxEngine::DynamicsComponent>();
        if (dynamics == nullptr)
            return;
        // The body is moved to the node's world transform before it joins. The interpolation
        // transform is set too, so the body does not start out blended from its old pose.
        btTransform transform;
        node.GetWorldTransform(transform);
        dynamics->GetRigidBody()->setWorldTransform(transform);
        dynamics->GetRigidBody()->setInterpolationWorldTransform(transform);
        this->world.AddRigidBody(*dynamics->GetRigidBody(), dynamics->GetCollisionGroup(),
                                 dynamics->GetCollisionMask());
    }

    void OnSceneNodeRemoved(BraxEngine::SceneNode& node) override
    {
        --this->nodeCount;
        auto* dynamics = node.GetComponent<BraxEngine::DynamicsComponent>();
        // The world check keeps a body that never joined this world, or joined another one, from
        // being removed here.
        if (dynamics != nullptr && dynamics->GetRigidBody()->world == &this->world)
            this->world.RemoveRigidBody(*dynamics->GetRigidBody());
    }
};
