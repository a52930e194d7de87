/*
 * Tests ModelViewport, which runs with the data folder as its working directory. There it loads a
 * default model and material, and places a camera at (0, 0, 10) carrying ambient, directional,
 * point and spot lights. Updating its scene records a frame into a render command queue owned by
 * the test, where Count tallies the commands by type. Mouse steering, the wheel, the game's
 * captured mouse and element resizing are driven through SteerCamera and the event handler. These
 * are checked against camera position, rotation angles and viewport size. The fixture restores the
 * working folder and resets library, collector and deletion-queue state after each test.
 */
#include <BraxEngine/AmbientLightComponent.h>
#include <BraxEngine/CameraComponent.h>
#include <BraxEngine/DirectionalLightComponent.h>
#include <BraxEngine/Game.h>
#include <BraxEngine/GarbageCollector.h>
#include <BraxEngine/Material.h>
#include <BraxEngine/MaterialLibrary.h>
#include <BraxEngine/Model.h>
#include <BraxEngine/ModelComponent.h>
#include <BraxEngine/ModelLibrary.h>
#include <BraxEngine/ModelViewport.h>
#include <BraxEngine/PointLightComponent.h>
#include <BraxEngine/Renderer.h>
#include <BraxEngine/ShaderLibrary.h>
#include <BraxEngine/SpotLightComponent.h>
#include <BraxGUI/Element.h>
#include <BraxGUI/Server.h>

#include "TemporaryWorkingFolder.h"
#include "rendering/DeletionQueues.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace BraxEngine;

namespace
{
    class ModelViewportTest : public testing::Test
    {
    protected:
        RenderCommandQueue queue;
        // This member is initialised at construction, before SetUp changes the working folder, so
        // TearDown can restore the original.
        std::filesystem::path previous = std::filesystem::current_path();

        void SetUp() override
        {
            // Pointing the renderer at this fixture's queue lets the tests count what a scene
            // update records.
            Renderer::backQueue = &this->queue;
            Renderer::frameIndex = 0;
            Renderer::maxColourAttachments = 8;
            // Relative asset paths resolve against the data folder, so the default model is found.
            std::filesystem::current_path(BRAX_DATA_DIR);
        }

        void TearDown() override
        {
            std::filesystem::current_path(this->previous);
            ModelLibrary::Shutdown();
            MaterialLibrary::Shutdown();
            ShaderLibrary::Shutdown();
            // Two passes are needed because skinned arrays handed to the collector wait one pass
            // before they are deleted.
            for (int pass = 0; pass < 2; ++pass)
            {
                GarbageCollector::CollectTextures();
                GarbageCollector::CollectVertexArrays();
            }
            DeletionQueues::Discard();
            // The queue is destroyed with this fixture, so the renderer's pointer to it is cleared
            // here.
            Renderer::backQueue = nullptr;
            Renderer::maxColourAttachments = 0;
        }

        // Counts the queued commands whose dynamic type is T.
        template <typename T>
        size_t Count() const
        {
            size_t found = 0;
            for (uint32_t index = 0; index < this->queue.count; ++index)
                found += dynamic_cast<T*>(this->queue[index]) != nullptr ? 1 : 0;
            return found;
        }
    };
}

TEST_F(ModelViewportTest, ShowsTheDefaultModelUnderACameraWithFourLights)
{
    testing::internal::CaptureStdout();
    ModelViewport viewer(nullptr);
    std::string log = testing::internal::GetCapturedStdout();
    // Loading the default model successfully prints nothing.
    EXPECT_EQ(log, "");
    ASSERT_NE(viewer.model, nullptr);
    ASSERT_NE(viewer.material, nullptr);
    EXPECT_EQ(viewer.model->meshes[0]->material, viewer.material);
    EXPECT_EQ(viewer.modelNode.GetComponent<ModelComponent>()->model, viewer.model);
    EXPECT_EQ(viewer.cameraNode.GetWorldPosition(), glm::vec3(0, 0, 10));
    EXPECT_NE(viewer.cameraNode.GetComponent<CameraComponent>(), nullptr);
    EXPECT_EQ(viewer.cameraNode.GetComponent<AmbientLightComponent>()->colour, glm::vec3(0.25f));
    EXPECT_EQ(viewer.cameraNode.GetComponent<DirectionalLightComponent>()->colour, glm::vec3(0.5f));
    EXPECT_EQ(viewer.cameraNode.GetComponent<PointLightComponent>()->colour, glm::vec3(0.5f, 0, 0));
    EXPECT_EQ(viewer.cameraNode.GetComponent<SpotLightComponent>()->colour, glm::vec3(0, 2, 0));
    EXPECT_EQ(viewer.viewport.GetViewportRenderer(), &viewer.renderer);
    EXPECT_EQ(viewer.renderer.GetOwnerViewport(), &viewer.viewport);
    for (const DVRFrameCommands& frame : viewer.renderer.frameCommands)
    {
        EXPECT_TRUE(frame.begin.clearColourBuffer);
        // Every per-frame command set clears the colour buffer, with red at 0.1.
        EXPECT_EQ(frame.begin.clearColour[0], 0.1f);
    }

    // Hidden (no element), nothing is recorded; the scene's update records the frame.
    viewer.eventHandler.Update(1.0 / 60.0);
    EXPECT_EQ(this->queue.count, 0u);
    viewer.scene.Update(1.0 / 60.0);
    EXPECT_EQ(Count<DVR_RCBegin>(), 1u);
    EXPECT_EQ(Count<DVR_RCBeginLightingPass>(), 3u);    // A1D1, P1, S1
    EXPECT_GT(Count<RCDrawVA>(), 0u);
}

TEST_F(ModelViewportTest, WithoutItsModelTheViewportIsEmpty)
{
    // Running from another folder means the default model is not found, so the viewer has no
    // model.
    TemporaryWorkingFolder elsewhere;
    testing::internal::CaptureStdout();
    ModelViewport viewer(nullptr);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(viewer.model, nullptr);
    viewer.scene.Update(1.0 / 60.0);
    // Even with no model the frame is begun and ended; it simply contains no draws.
    EXPECT_EQ(Count<DVR_RCBegin>(), 1u);
    EXPECT_EQ(Count<RCDrawVA>(), 0u);
    EXPECT_EQ(Count<DVR_RCEnd>(), 1u);
}

TEST_F(ModelViewportTest, MouseSteersTheCamera)
{
    struct Case
    {
        const char* what;
        bool left, right;
        float dx, dy;
        glm::vec3 position;
        float rotationX, rotationY;
    };
    // The table implies 0.05 units per pixel and 0.1 degrees per pixel. With both buttons, dx 20
    // and dy 40 pan by (1, -2). With left only, dy 20 moves z by +1 and dx 10 turns Y by -1. With
    // right only, dy 20 tilts X by -2 and dx 10 turns Y by -1.
    const Case cases[] = {
        {"both buttons pan", true, true, 20, 40, {1, -2, 10}, 0, 0},
        {"left moves and turns", true, false, 10, 20, {0, 0, 11}, 0, -1},
        {"right tilts and turns", false, true, 10, 20, {0, 0, 10}, -2, -1},
        {"no button keeps the place", false, false, 10, 20, {0, 0, 10}, 0, 0},
    };
    // Captures the output of all the constructors below so it does not reach the test log.
    testing::internal::CaptureStdout();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ModelViewport viewer(nullptr);
        viewer.SteerCamera(c.left, c.right, c.dx, c.dy);
        glm::vec3 position = viewer.cameraNode.GetWorldPosition();
        EXPECT_NEAR(position.x, c.position.x, 1e-4f);
        EXPECT_NEAR(position.y, c.position.y, 1e-4f);
        EXPECT_NEAR(position.z, c.position.z, 1e-4f);
        EXPECT_NEAR(viewer.cameraRotationX, c.rotationX, 1e-5f);
        EXPECT_NEAR(viewer.cameraRotationY, c.rotationY, 1e-5f);
        glm::quat expected = glm::angleAxis(glm::radians(c.rotationY), glm::vec3(0, 1, 0)) *
                             glm::angleAxis(glm::radians(c.rotationX), glm::vec3(1, 0, 0));
        // The expected orientation is a turn about y applied after a tilt about x. Taking |dot| ≈
        // 1 accepts both q and -q, which are the same rotation.
        EXPECT_NEAR(std::abs(glm::dot(viewer.cameraNode.GetWorldOrientation(), expected)), 1.0f, 1e-5f);
    }
    testing::internal::GetCapturedStdout();
}

TEST_F(ModelViewportTest, AWheelNotchMovesOneUnitAlongTheView)
{
    testing::internal::CaptureStdout();
    ModelViewport viewer(nullptr);
    testing::internal::GetCapturedStdout();
    viewer.eventHandler.OnMouseWheel(nullptr, 2, 0, 0);
    // Two notches from z = 10 end at z = 8, moving one unit per notch along the view, which faces
    // -z at rest.
    EXPECT_NEAR(viewer.cameraNode.GetWorldPosition().z, 8.0f, 1e-5f);
    viewer.cameraRotationY = 90.0f;
    // Steering with no buttons and zero offsets applies the new yaw without moving the camera.
    viewer.SteerCamera(false, false, 0, 0);
    viewer.eventHandler.OnMouseWheel(nullptr, 1, 0, 0);
    // Turned 90° about y, the view faces -x, so one notch lands the camera at x = -1.
    EXPECT_NEAR(viewer.cameraNode.GetWorldPosition().x, -1.0f, 1e-5f);
}

TEST_F(ModelViewportTest, UpdateSteersWithTheGamesCapturedMouseWhileItsElementIsShown)
{
    testing::internal::CaptureStdout();
    Game game;
    ModelViewport viewer(&game);
    // This unattached viewer, steered by hand with the same offsets, gives the pose the viewer
    // under test should reach.
    ModelViewport expected(nullptr);
    BraxGUI::Server server;
    BraxGUI::Element* element = server.CreateElement("viewer");
    testing::internal::GetCapturedStdout();
    viewer.element = element;
    game.captured = true;
    game.mouseButtons.Add(1, true);
    game.mouseButtons.Add(2, true);
    // Both offset slots are set, so GetMouseOffset is nonzero whichever slot it reads.
    game.offsetX[0] = game.offsetX[1] = 20;
    game.offsetY[0] = game.offsetY[1] = 40;
    float dx = 0.0f, dy = 0.0f;
    game.GetMouseOffset(dx, dy);
    ASSERT_NE(dx, 0.0f);

    // Both buttons pan without turning.
    viewer.eventHandler.Update(1.0 / 60.0);
    expected.SteerCamera(true, true, dx, dy);
    EXPECT_EQ(viewer.cameraNode.GetWorldPosition(), expected.cameraNode.GetWorldPosition());
    EXPECT_EQ(viewer.cameraRotationY, 0.0f);
    EXPECT_EQ(Count<DVR_RCBegin>(), 1u);

    // Releasing one button keeps the mouse captured; then the left alone turns.
    viewer.eventHandler.OnRMBUp(element, 0, 0);
    EXPECT_TRUE(game.captured);
    // Button 2 is marked released so that only the left button counts in the next update.
    game.mouseButtons.Add(2, false);
    viewer.eventHandler.Update(1.0 / 60.0);
    expected.SteerCamera(true, false, dx, dy);
    EXPECT_EQ(viewer.cameraRotationY, expected.cameraRotationY);
    EXPECT_NE(viewer.cameraRotationY, 0.0f);

    // Without the mouse captured the camera stays.
    game.captured = false;
    glm::vec3 before = viewer.cameraNode.GetWorldPosition();
    viewer.eventHandler.Update(1.0 / 60.0);
    EXPECT_EQ(viewer.cameraNode.GetWorldPosition(), before);
    // The server, declared later, is destroyed before this viewer, so the viewer drops its element
    // pointer first.
    viewer.element = nullptr;
}

TEST_F(ModelViewportTest, AnElementSmallerThanItsPaddingAndBordersGivesAViewportOfOne)
{
    struct Case
    {
        const char* style;
        unsigned width, height;
    };
    // Width 10 - 8 - 4 = -2, clamped to 1. Height 6 - 3 - 3 = 0, clamped to 1. Width 40 - 5 - 2 =
    // 33.
    const Case cases[] = {
        {"width: 10px; height: 50px; padding-left: 8px; border-right-width: 4px;", 1, 50},
        {"width: 50px; height: 6px; padding-top: 3px; padding-bottom: 3px;", 50, 1},
        {"width: 40px; height: 30px; padding-left: 5px; border-left-width: 2px;", 33, 30},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.style);
        testing::internal::CaptureStdout();
        ModelViewport viewer(nullptr);
        BraxGUI::Server server;
        server.SetViewportSize(320, 240);
        std::string document = std::string("<div id='viewer' style='positioning: absolute; ") + c.style + "'/>";
        bool loaded = server.LoadFromXML(document.c_str());
        std::string log = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(loaded) << log;
        BraxGUI::Element* element = server.GetElementByID("viewer");
        // A layout step computes the element's box before OnSize reads it.
        server.Step(0.0);
        viewer.eventHandler.OnSize(element);
        EXPECT_EQ(viewer.viewport.GetWidth(), c.width);
        EXPECT_EQ(viewer.viewport.GetHeight(), c.height);
        // The aspect ratio follows the clamped size, for example 1/50 in the first case.
        EXPECT_FLOAT_EQ(viewer.cameraNode.GetComponent<CameraComponent>()->aspect,
                        static_cast<float>(c.width) / static_cast<float>(c.height));
    }
}
