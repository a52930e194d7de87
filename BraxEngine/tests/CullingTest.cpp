/*
 * Checks which scene objects a viewport's culling pass collects. A fixture builds a scene with one
 * camera node and a viewport, adds model nodes, and each Cull clears the viewport's lists and
 * refills them from the scene. Cases cover the frustum planes, hiding passed down a node tree, one
 * node feeding several light lists, point lights whose range reaches the view from far away, the
 * direction of a spot light's cone, the reach worked out from attenuation terms, and viewports
 * whose camera node is missing or has no camera.
 */
#include "SceneTestModel.h"

#include <BraxEngine/AmbientLightComponent.h>
#include <BraxEngine/CameraComponent.h>
#include <BraxEngine/DefaultScene.h>
#include <BraxEngine/DirectionalLightComponent.h>
#include <BraxEngine/ModelComponent.h>
#include <BraxEngine/PointLightComponent.h>
#include <BraxEngine/SceneNode.h>
#include <BraxEngine/SceneViewport.h>
#include <BraxEngine/SpotLightComponent.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using BraxEngine::DefaultScene;
using BraxEngine::SceneNode;

namespace
{
    // A camera at the origin looking down -z: 90 degrees vertical view (fov 180
    // in the stored convention), square, near 1, far 50.
    struct CullingFixture
    {
        // Declared first so it is destroyed last, after the camera node, viewport, model and owned
        // nodes that refer to it.
        DefaultScene scene;
        SceneNode cameraNode;
        BraxEngine::SceneViewport viewport;
        // Shared geometry for every added model; declared before nodes so the nodes, destroyed
        // first, never outlive the model they point at.
        BraxEngineTest::SceneTestModel model{1, 1.0f};
        // Owns the added model nodes; the destructor takes each out of the scene before the vector
        // destroys it.
        std::vector<std::unique_ptr<SceneNode>> nodes;

        CullingFixture()
        {
            cameraNode.AddComponent<BraxEngine::CameraComponent>()->Set3DProjection(180.0f, 1.0f, 1.0f, 50.0f);
            scene.AddSceneNode(cameraNode);
            viewport.SetCameraNode(&cameraNode);
            scene.AddViewport(viewport);
        }
        ~CullingFixture()
        {
            // The viewport leaves the scene before the model nodes are removed; the members are
            // destroyed afterwards in reverse order, nodes first.
            scene.RemoveViewport(viewport);
            for (auto& node : nodes)
                scene.RemoveSceneNode(*node);
        }

        SceneNode& AddModel(glm::vec3 position)
        {
            nodes.push_back(std::make_unique<SceneNode>());
            nodes.back()->SetPosition(position);
            nodes.back()->AddComponent<BraxEngine::ModelComponent>()->SetModel(&model.model);
            scene.AddSceneNode(*nodes.back());
            return *nodes.back();
        }

        // Clears first so counts read afterwards reflect only this pass, then has the scene fill
        // the viewport's visible lists.
        void Cull()
        {
            viewport.ClearVisibleLists();
            scene.AddVisibleObjects(viewport);
        }
    };
}

TEST(Culling, FrustumCases)
{
    struct Case
    {
        const char* label;
        glm::vec3 position;
        bool visible;
    };
    // With a 90 degree view, the side planes meet depth 10 at x and y of plus or minus 10, and the
    // far plane is at z -50. Objects count by their extent, not their centre: 0.5 past the far or
    // left plane is still visible, while 3 past the left, 4 above the top or 10 beyond the far
    // plane is not. The point (3, 0, 0) lies at the eye's depth, one unit short of the near plane.
    const Case cases[] = {
        {"straight ahead", {0, 0, -10}, true},
        {"behind the camera", {0, 0, 10}, false},
        {"beyond the far plane", {0, 0, -60}, false},
        {"straddling the far plane", {0, 0, -50.5f}, true},
        {"straddling the left plane", {-10.5f, 0, -10}, true},
        {"outside the left plane", {-13, 0, -10}, false},
        {"above the top plane", {0, 14, -10}, false},
        {"nearer than the near plane, beside the eye", {3, 0, 0}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // A fresh fixture per case, so no node from an earlier case is counted.
        CullingFixture fixture;
        fixture.AddModel(c.position);
        fixture.Cull();
        EXPECT_EQ(c.visible ? 1u : 0u, fixture.viewport.visibleModels.count);
    }
}

TEST(Culling, InvisibleNodesAndAncestorsHideTheirSubtree)
{
    CullingFixture fixture;
    SceneNode& parent = fixture.AddModel({0, 0, -10});
    SceneNode child;
    child.AddComponent<BraxEngine::ModelComponent>()->SetModel(&fixture.model.model);
    child.AddComponent<BraxEngine::PointLightComponent>();
    child.AddComponent<BraxEngine::AmbientLightComponent>();
    // The child joins the scene through its parent, and its model and both lights are collected
    // along with the parent's model.
    parent.AttachChild(child);

    fixture.Cull();
    EXPECT_EQ(2u, fixture.viewport.visibleModels.count);
    EXPECT_EQ(1u, fixture.viewport.visiblePointLights.count);
    EXPECT_EQ(1u, fixture.viewport.visibleAmbientLights.count);

    // Hiding the parent hides the whole subtree, lights included.
    parent.SetVisible(false);
    fixture.Cull();
    EXPECT_EQ(0u, fixture.viewport.visibleModels.count);
    EXPECT_EQ(0u, fixture.viewport.visiblePointLights.count);
    EXPECT_EQ(0u, fixture.viewport.visibleAmbientLights.count);

    parent.SetVisible(true);
    // Hiding only the child leaves the parent's model in the list.
    child.SetVisible(false);
    fixture.Cull();
    EXPECT_EQ(1u, fixture.viewport.visibleModels.count);
    // The child is a local that is destroyed before the fixture, and the fixture removes only the
    // nodes it owns, so the child is taken out here.
    fixture.scene.RemoveSceneNode(child);
}

TEST(Culling, OneNodeInThreeListsAndLightsBeyondTheView)
{
    CullingFixture fixture;
    // The one node is counted once in each of the model, point, spot and directional lists.
    SceneNode& node = fixture.AddModel({0, 0, -10});
    node.AddComponent<BraxEngine::PointLightComponent>();
    node.AddComponent<BraxEngine::SpotLightComponent>();
    node.AddComponent<BraxEngine::DirectionalLightComponent>();

    // A point light far behind the camera: its sphere of radius about 31607
    // reaches the view; a default one (radius about 122) does not.
    SceneNode farLight, nearLight;
    farLight.SetPosition(0, 0, 1000);
    farLight.AddComponent<BraxEngine::PointLightComponent>()->SetAttenuation(1, 0, 0);
    nearLight.SetPosition(0, 0, 1000);
    nearLight.AddComponent<BraxEngine::PointLightComponent>();
    fixture.scene.AddSceneNode(farLight);
    fixture.scene.AddSceneNode(nearLight);

    fixture.Cull();
    EXPECT_EQ(1u, fixture.viewport.visibleModels.count);
    EXPECT_EQ(1u, fixture.viewport.visibleSpotLights.count);
    EXPECT_EQ(1u, fixture.viewport.visibleDirectionalLights.count);
    // Two point lights are listed: the node's own and farLight, about 1000 units behind the eye.
    // nearLight, at the same place, must not be one of them. ASSERT keeps the indexing below
    // within two entries.
    ASSERT_EQ(2u, fixture.viewport.visiblePointLights.count);
    for (uint32_t index = 0; index < 2; ++index)
        EXPECT_NE(&nearLight, fixture.viewport.visiblePointLights[index]->GetNode());

    // Without a model the node leaves the models list.
    node.GetComponent<BraxEngine::ModelComponent>()->SetModel(nullptr);
    fixture.Cull();
    EXPECT_EQ(0u, fixture.viewport.visibleModels.count);
    // These lights are locals outside the fixture's list, so they are removed by hand.
    fixture.scene.RemoveSceneNode(farLight);
    fixture.scene.RemoveSceneNode(nearLight);
}

TEST(Culling, SpotLightConePointsAlongTheNodesForwardVector)
{
    CullingFixture fixture;
    SceneNode spot;
    spot.SetPosition(0, 0, 60);  // behind the camera, out of range unless it shines forward
    auto* light = spot.AddComponent<BraxEngine::SpotLightComponent>();
    light->SetAttenuation(1, 0, 0.001f);  // reach about 314
    fixture.scene.AddSceneNode(spot);
    fixture.Cull();
    EXPECT_EQ(1u, fixture.viewport.visibleSpotLights.count);
    spot.Rotate(180, {0, 1, 0});  // now it shines away from the view
    fixture.Cull();
    EXPECT_EQ(0u, fixture.viewport.visibleSpotLights.count);
    fixture.scene.RemoveSceneNode(spot);
}

TEST(Culling, SpotLightReach)
{
    struct Case
    {
        const char* label;
        float constant, linear, quadratic;
        float expected, tolerance;
    };
    // The expected reaches match solving constant + linear·d + quadratic·d² = 100 for d: 1 +
    // 0.0666·d² = 100 gives d ≈ 38.55, and 1 + 0.5·d = 100 gives 198. A constant already above
    // that level gives 0, as does a negative quadratic term, and every result must be finite.
    const Case cases[] = {
        {"defaults", 1.0f, 0.0f, 0.0666f, 38.55f, 0.01f},
        {"linear only", 1.0f, 0.5f, 0.0f, 198.0f, 0.001f},
        {"constant only uses the stand-in term", 1.0f, 0.0f, 0.0f, 9949.9f, 0.5f},
        {"already past the threshold", 200.0f, 0.0f, 0.0666f, 0.0f, 0.0f},
        {"negative quadratic term", 1.0f, 0.0f, -1.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        SceneNode node;
        auto* light = node.AddComponent<BraxEngine::SpotLightComponent>();
        light->constantAttenuation = c.constant;
        light->linearAttenuation = c.linear;
        light->quadraticAttenuation = c.quadratic;
        // Called on the class, so the reach comes only from the component's three fields, with no
        // scene or node placement involved.
        float reach = DefaultScene::GetSpotLightReach(*light);
        EXPECT_TRUE(std::isfinite(reach));
        EXPECT_NEAR(c.expected, reach, c.tolerance);
    }
}

TEST(Culling, ViewportWithoutCameraGetsEmptyLists)
{
    CullingFixture fixture;
    fixture.AddModel({0, 0, -10});
    SceneNode noCamera;
    // A node without a camera component yields empty lists, as does having no camera node at all.
    fixture.viewport.SetCameraNode(&noCamera);
    fixture.Cull();
    EXPECT_EQ(0u, fixture.viewport.visibleModels.count);
    fixture.viewport.SetCameraNode(nullptr);
    fixture.Cull();
    EXPECT_EQ(0u, fixture.viewport.visibleModels.count);
}
