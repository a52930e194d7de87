/*
 * Tests of components attached to scene nodes: a camera's projection and view matrices, a point
 * light's radius from its attenuation terms, the defaults and names that components are created
 * with, and how component changes reach a scene. Each test builds its nodes on the stack and adds
 * components through AddComponent, then works through the pointer it returns. The last test uses a
 * RecordingScene, whose events list holds each notification as a string such as "ComponentChanged
 * Model c", naming the component and then the node.
 */
#include "RecordingScene.h"

#include <BraxEngine/CameraComponent.h>
#include <BraxEngine/ModelComponent.h>
#include <BraxEngine/PointLightComponent.h>
#include <BraxEngine/SceneNode.h>
#include <BraxEngine/SpotLightComponent.h>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <cmath>

using BraxEngine::SceneNode;
using BraxEngineTest::RecordingScene;

TEST(CameraComponent, ThreeDimensionalProjection)
{
    SceneNode node;
    auto* camera = node.AddComponent<BraxEngine::CameraComponent>();
    EXPECT_EQ(glm::mat4(1.0f), camera->projection);
    // The expected 2.4142 is 1/tan(22.5°), and 1.3580 is that value times 9/16, the inverse of the
    // aspect ratio.
    camera->Set3DProjection(90.0f, 16.0f / 9.0f, 0.1f, 1000.0f);
    const glm::mat4& m = camera->GetProjectionMatrix();
    EXPECT_NEAR(2.4142f, m[1][1], 1e-4f);
    EXPECT_NEAR(1.3580f, m[0][0], 1e-4f);
    // glm indexes a matrix as [column][row]. With near 0.1 and far 1000, the depth terms are
    // -(1000.1/999.9) ≈ -1.0002 and -200/999.9 ≈ -0.2. Together with m[2][3] = -1 and m[3][3] = 0,
    // they give the usual perspective division by -z.
    EXPECT_NEAR(-(1000.0f + 0.1f) / (1000.0f - 0.1f), m[2][2], 1e-6f);
    EXPECT_EQ(-1.0f, m[2][3]);
    EXPECT_NEAR(-2.0f * 1000.0f * 0.1f / (1000.0f - 0.1f), m[3][2], 1e-6f);
    EXPECT_EQ(0.0f, m[3][3]);
    // Set3DProjection also keeps its field of view and far distance in the camera's public fields.
    EXPECT_EQ(90.0f, camera->fov);
    EXPECT_EQ(1000.0f, camera->zFar);
}

TEST(CameraComponent, ViewMatrixIgnoresScale)
{
    SceneNode parent, node;
    parent.AttachChild(node);
    parent.SetOrientation(glm::angleAxis(glm::radians(40.0f), glm::vec3(0, 1, 0)));
    node.SetPosition(1, 2, 3);
    auto* camera = node.AddComponent<BraxEngine::CameraComponent>();
    // The view matrix depends on the parent's rotation as well as the node's own position. The
    // node's scale is changed only between the two reads, so the two matrices must match element
    // by element.
    glm::mat4 unscaled = camera->GetViewMatrix();
    node.SetScale(2, 2, 2);
    glm::mat4 scaled = camera->GetViewMatrix();
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            EXPECT_NEAR(unscaled[column][row], scaled[column][row], 1e-6f);
    // The camera's own position maps to the eye.
    glm::vec4 eye = unscaled * glm::vec4(node.GetWorldPosition(), 1.0f);
    EXPECT_NEAR(0.0f, glm::length(glm::vec3(eye)), 1e-5f);
}

TEST(PointLightComponent, ApproximateRadius)
{
    struct Case
    {
        const char* label;
        float constant, linear, quadratic;
        float expected;
        float tolerance;
    };
    // Each expected value is the distance d at which constant + linear·d + quadratic·d² reaches
    // 1000. For the defaults, sqrt(999 / 0.0666) = 122.47. With a zero quadratic term, 0.000001 is
    // used instead: sqrt(999 / 0.000001) ≈ 31607. With the linear term, 0.1d² + d + 1 = 1000 gives
    // d = 95.075. A constant already past 1000, or a negative quadratic term, reads 0.
    const Case cases[] = {
        {"defaults", 1.0f, 0.0f, 0.0666f, 122.47f, 0.01f},
        {"zero quadratic term uses 0.000001", 1.0f, 0.0f, 0.0f, 31607.0f, 0.5f},
        {"linear term", 1.0f, 1.0f, 0.1f, 95.075f, 0.01f},
        {"constant past the threshold", 2000.0f, 0.0f, 0.0666f, 0.0f, 0.0f},
        {"negative quadratic term", 1.0f, 0.0f, -0.5f, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        SceneNode node;
        auto* light = node.AddComponent<BraxEngine::PointLightComponent>();
        light->SetAttenuation(c.constant, c.linear, c.quadratic);
        float radius = light->GetApproximateRadius();
        // The zero and negative quadratic cases must still give a finite radius, not infinity or
        // NaN.
        EXPECT_TRUE(std::isfinite(radius));
        EXPECT_NEAR(c.expected, radius, c.tolerance);
    }
}

TEST(Components, CreatedWithTheirDefaults)
{
    SceneNode node;
    auto* spot = node.AddComponent<BraxEngine::SpotLightComponent>();
    EXPECT_EQ(40.0f, spot->innerAngle);
    EXPECT_EQ(45.0f, spot->outerAngle);
    EXPECT_EQ(0.0666f, spot->quadraticAttenuation);
    auto* model = node.AddComponent<BraxEngine::ModelComponent>();
    EXPECT_EQ(nullptr, model->GetModel());
    EXPECT_FALSE(model->cullFrontFaces);
    EXPECT_TRUE(model->cullBackFaces);
    EXPECT_FALSE(model->ownsModel);
    // Each component can be found by the same name that its GetName reports.
    for (const char* name : {"SpotLight", "Model"})
    {
        SCOPED_TRACE(name);
        BraxEngine::Component* component = node.GetComponentByName(name);
        ASSERT_NE(nullptr, component);
        EXPECT_STREQ(name, component->GetName());
    }
}

TEST(Components, ChangesReachTheNearestSceneOnly)
{
    RecordingScene scene;
    SceneNode root, child, loose;
    root.name.Assign("r");
    child.name.Assign("c");
    root.AttachChild(child);
    scene.AddSceneNode(root);
    child.scene = nullptr;  // only the root records the scene: the child must find it through its parent
    // Adding the root may itself record events, so the list is emptied and only the changes below
    // are counted.
    scene.events.clear();

    auto* model = child.AddComponent<BraxEngine::ModelComponent>();
    scene.events.clear();
    model->SetModel(nullptr);
    auto* light = child.AddComponent<BraxEngine::PointLightComponent>();
    light->SetAttenuation(1, 0, 0.5f);
    // SetModel on the model and SetAttenuation on the light each give one event, tagged with the
    // child's name although the child's own scene pointer is null.
    EXPECT_EQ((std::vector<std::string>{"ComponentChanged Model c", "ComponentChanged PointLight c"}), scene.events);

    // Outside any scene nobody hears of it.
    auto* looseModel = loose.AddComponent<BraxEngine::ModelComponent>();
    looseModel->ownsModel = true;
    looseModel->SetModel(nullptr);
    // Setting a null model drops ownership even on a node outside any scene.
    EXPECT_FALSE(looseModel->ownsModel);
    // Still only the two events from the child, so the loose node's change reached no scene.
    EXPECT_EQ(2u, scene.events.size());
    // The child's scene pointer is put back before the root is removed, restoring the state that
    // AddSceneNode left.
    child.scene = &scene;
    scene.RemoveSceneNode(root);
}
