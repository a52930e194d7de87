/*
 * Shared fixtures for tests of game objects. GameDataTest moves the current folder to the
 * assembled data folder in SetUp, so relative asset paths resolve as they do in the game. In
 * TearDown it shuts down the model, material, shader and texture libraries, collects vertex arrays
 * and returns to the previous folder. RecordingScene is a Scene whose overrides do nothing or
 * return empty values, apart from setting a node's scene on add and remove, and its two
 * notification hooks record the nodes that joined and left it.
 */
#pragma once

#include <BraxEngine/GarbageCollector.h>
#include <BraxEngine/MaterialLibrary.h>
#include <BraxEngine/Model.h>
#include <BraxEngine/ModelComponent.h>
#include <BraxEngine/ModelLibrary.h>
#include <BraxEngine/Scene.h>
#include <BraxEngine/ShaderLibrary.h>
#include <BraxEngine/Texture2DLibrary.h>
#include <BraxEngine/SceneNode.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

// Tests of the game's objects run in the assembled data folder, as the game
// does, and leave the model library empty behind them.
class GameDataTest : public testing::Test
{
protected:
    void SetUp() override
    {
        this->previous = std::filesystem::current_path();
        std::filesystem::current_path(BRAX_DATA_DIR);
    }

    void TearDown() override
    {
        BraxEngine::ModelLibrary::Shutdown();
        BraxEngine::MaterialLibrary::Shutdown();
        BraxEngine::ShaderLibrary::Shutdown();
        BraxEngine::Texture2DLibrary::Shutdown();
        BraxEngine::GarbageCollector::CollectVertexArrays();
        BraxEngine::GarbageCollector::CollectVertexArrays();
        std::filesystem::current_path(this->previous);
    }

    std::filesystem::path previous;
};

// A scene that only notes which nodes joined and left it, and whether a node
// leaving it still showed its model.
class RecordingScene : public BraxEngine::Scene
{
public:
    // Nodes in the order OnSceneNodeAdded saw them.
    std::vector<BraxEngine::SceneNode*> added;
    std::vector<BraxEngine::SceneNode*> removed;
    // One entry for each element of removed, at the same index.
    std::vector<bool> removedWithModel;

    // Joining and leaving only set the node's scene pointer; the lists are filled by the
    // notification hooks, not here.
    void AddSceneNode(BraxEngine::SceneNode& node) override { node.SetScene(this); }
    void RemoveSceneNode(BraxEngine::SceneNode& node) override { node.SetScene(nullptr); }
    void Update(double) override {}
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
    void SetGravity(float, float, float) override {}
    void GetGravity(float& x, float& y, float& z) override { x = y = z = 0.0f; }
    void SetWalkableHeight(float) override {}
    void SetWalkableRadius(float) override {}
    void SetWalkableSlope(float) override {}
    void SetWalkableClimb(float) override {}
    float GetWalkableHeight() override { return 0.0f; }
    float GetWalkableRadius() override { return 0.0f; }
    float GetWalkableSlope() override { return 0.0f; }
    float GetWalkableClimb() override { return 0.0f; }

    void OnSceneNodeAdded(BraxEngine::SceneNode& node) override { this->added.push_back(&node); }
    void OnSceneNodeRemoved(BraxEngine::SceneNode& node) override
    {
        this->removed.push_back(&node);
        // The recorded flag is true only when the node has a model component, that component has a
        // model and the model has at least one mesh. The checks run left to right, so each pointer
        // is read only after the one before it proved non-null.
        const auto* model = node.GetComponent<BraxEngine::ModelComponent>();
        // Reading the model's meshes: under AddressSanitizer a model already
        // deleted stops the test here.
        this->removedWithModel.push_back(model != nullptr && model->model != nullptr &&
                                         model->model->meshes.count > 0);
    }
};
