/*
 * Tests the deferred viewport renderer on a small scene: a white box on a white floor, a camera,
 * and ambient, directional, point and spot lights. The fixture puts the models and lights straight
 * into the viewport's visible lists and sizes the renderer's framebuffer. DrawFrame records a
 * frame with Render, swaps the render-command queues and runs the front queue's commands on this
 * thread while capturing stdout. It then copies the colour buffer to the window. One test syncs
 * every pass shader and checks that both stages found a profile. The other reads screen pixels at
 * projected world points, first without the spot light and then with it.
 */
#include "RendererEnvironment.h"
#include "Screenshot.h"

#include <BraxCore/Window.h>
#include <BraxEngine/AmbientLightComponent.h>
#include <BraxEngine/CameraComponent.h>
#include <BraxEngine/DefaultViewportRenderer.h>
#include <BraxEngine/DirectionalLightComponent.h>
#include <BraxEngine/GameWindow.h>
#include <BraxEngine/GarbageCollector.h>
#include <BraxEngine/Material.h>
#include <BraxEngine/MaterialDefinition.h>
#include <BraxEngine/Model.h>
#include <BraxEngine/ModelComponent.h>
#include <BraxEngine/PointLightComponent.h>
#include <BraxEngine/Renderer.h>
#include <BraxEngine/RendererData.h>
#include <BraxEngine/SceneNode.h>
#include <BraxEngine/SceneViewport.h>
#include <BraxEngine/Shader.h>
#include <BraxEngine/ShaderLibrary.h>
#include <BraxEngine/SpotLightComponent.h>
#include <BraxEngine/Texture2D.h>
#include <BraxEngine/VertexArray.h>
#include <BraxEngine/VertexArrayLibrary.h>

#include <braxgl/braxgl.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace BraxEngine;

namespace
{
    // The offscreen framebuffer, the viewport and the window client area all take this size, so
    // the pixels that ScreenPosition computes index the screenshot directly.
    const int width = 320;
    const int height = 180;

    // A white box on a white floor, seen from the front right and above; an
    // ambient light, a directional light shining along -x (so the box's +x
    // face is lit and its +z face is not), a red point light low over the
    // floor's left front and a green spot light straight down on its right back.
    class DeferredLightingDisplayTest : public testing::Test
    {
    protected:
        // Loaded once for the whole suite, so both tests and every fixture's renderer share the
        // same shaders.
        static void SetUpTestSuite() { ShaderLibrary::LoadFromDirectory(BRAX_DATA_DIR "/engine/shaders/cg"); }

        static void TearDownTestSuite()
        {
            ShaderLibrary::Shutdown();
            Renderer::CollectGarbage();
        }

        void SetUp() override
        {
            // A failed assertion here skips the test body; the startup log shows why the renderer
            // did not start.
            ASSERT_TRUE(Renderer::started) << RendererStartupLog();
            this->definition.diffuseShaderID = BraxCore::String("Material_DefaultDiffuse");
            this->definition.emissiveShaderID = BraxCore::String("Material_DefaultEmissive");
            this->definition.shininessShaderID = BraxCore::String("Material_DefaultShininess");
            this->definition.normalShaderID = BraxCore::String("Material_DefaultNormal");
            // A definition gives its texture references back when it goes.
            ++Renderer::whiteTexture->referenceCount;
            this->definition.defaultParameters.Set("DiffuseTexture", Renderer::whiteTexture);
            // The material keeps a pointer to the definition, which is declared before it and so
            // outlives it.
            this->material = std::make_unique<Material>(&this->definition);

            // The unique_ptr takes ownership of the vertex array that CreateBox returns.
            this->boxArray.reset(VertexArrayLibrary::CreateBox(1.0f, 1.0f, 1.0f));
            this->floorArray.reset(VertexArrayLibrary::CreateBox(6.0f, 0.1f, 6.0f));
            this->boxModel.AttachMesh(this->boxArray.get(), this->material.get());
            this->floorModel.AttachMesh(this->floorArray.get(), this->material.get());
            // The sample points below treat the floor's top as lying at y = -1 and the box's faces
            // as lying at x = 1 and z = 1.
            this->floorNode.SetPosition(0.0f, -1.1f, 0.0f);
            AddModel(this->boxNode, this->boxModel);
            AddModel(this->floorNode, this->floorModel);

            const glm::vec3 eye(4.0f, 3.0f, 7.0f);
            this->cameraNode.SetPosition(eye);
            glm::mat4 look = glm::lookAt(eye, glm::vec3(0.0f, -0.5f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
            // lookAt gives the world-to-camera matrix; the transpose of its rotation is the
            // inverse, which is the camera's orientation in the world.
            this->cameraNode.SetOrientation(glm::quat_cast(glm::transpose(glm::mat3(look))));
            this->camera = this->cameraNode.AddComponent<CameraComponent>();
            this->camera->Set3DProjection(60.0f, float(width) / float(height), 0.1f, 100.0f);
            this->viewport.SetCameraNode(&this->cameraNode);

            this->ambient = this->ambientNode.AddComponent<AmbientLightComponent>();
            this->ambient->colour = glm::vec3(0.15f);
            this->directional = this->directionalNode.AddComponent<DirectionalLightComponent>();
            this->directional->colour = glm::vec3(0.7f);
            // A 90 degree turn about +y carries (0, 0, -1) to (-1, 0, 0), the -x direction named
            // in the fixture's comment.
            this->directionalNode.SetOrientation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
            this->point = this->pointNode.AddComponent<PointLightComponent>();
            this->point->colour = glm::vec3(1.0f, 0.0f, 0.0f);
            this->point->SetAttenuation(1.0f, 0.0f, 1.0f);
            // The point light sits 0.6 above its floor point at the left front.
            this->pointNode.SetPosition(this->pointSpot + glm::vec3(0.0f, 0.6f, 0.0f));
            this->spot = this->spotNode.AddComponent<SpotLightComponent>();
            this->spot->colour = glm::vec3(0.0f, 1.0f, 0.0f);
            this->spot->SetAngles(15.0f, 20.0f);
            this->spot->SetAttenuation(1.0f, 0.0f, 0.0f);
            // The spot light sits 3 above its floor point; the -90 degree turn about +x below
            // carries (0, 0, -1) to (0, -1, 0), pointing straight down.
            this->spotNode.SetPosition(this->spotSpot + glm::vec3(0.0f, 3.0f, 0.0f));
            this->spotNode.SetOrientation(glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0)));

            // The spot light is left out here, so the lit test can draw once without it and then
            // add it.
            this->viewport.visibleAmbientLights.PushBack(this->ambient);
            this->viewport.visibleDirectionalLights.PushBack(this->directional);
            this->viewport.visiblePointLights.PushBack(this->point);

            this->renderer = std::make_unique<DefaultViewportRenderer>();
            this->viewport.SetViewportRenderer(this->renderer.get());
            this->viewport.Resize(width, height);
            this->renderer->ResizeFramebuffer(width, height);
            // This swap runs the renderer's swap hook once before any frame is recorded.
            Renderer::SwapRCQueues();
            this->renderer->OnSwapRCQueues();
        }

        void TearDown() override
        {
            // The renderer goes first, so the textures it held are released before collection.
            this->renderer.reset();
            // Targets replaced by a resize wait one collection pass before they go.
            for (int pass = 0; pass < 2; ++pass)
                GarbageCollector::CollectTextures();
            Renderer::CollectGarbage();
        }

        void AddModel(SceneNode& node, Model& model)
        {
            ModelComponent* component = node.AddComponent<ModelComponent>();
            component->SetModel(&model);
            // Nothing culls these lists, so every model pushed here is drawn.
            this->viewport.visibleModels.PushBack(component);
        }

        // Records a frame as the update thread would, swaps, and executes it as
        // the main thread does, then draws the final colour buffer to the
        // window. Returns what the commands logged.
        std::string DrawFrame()
        {
            // A second frame of the same lists gives both frame indices' pools a go.
            std::string log;
            for (int frame = 0; frame < 2; ++frame)
            {
                this->renderer->Render();
                Renderer::SwapRCQueues();
                this->renderer->OnSwapRCQueues();
                // Anything the commands print becomes the returned log; the tests expect it to be
                // empty.
                testing::internal::CaptureStdout();
                RenderCommandQueue* front = Renderer::GetFrontRCQueue();
                // Commands run in the order Render queued them.
                for (uint32_t i = 0; i < front->count; ++i)
                    front->buffer[i]->Execute();
                log += testing::internal::GetCapturedStdout();
            }
            // The renderer's colour buffer is drawn with a fullscreen quad to the current window
            // at the window's size.
            Renderer::SetFramebuffer(nullptr);
            Renderer::SetViewport(0, 0, width, height);
            Renderer::SetShader(ShaderLibrary::GetFullscreenQuadShader());
            Renderer::SetShaderParameter("Texture", this->renderer->GetColourBuffer());
            Renderer::Draw(VertexArrayLibrary::GetFullscreenQuadVA());
            Renderer::SwapBuffers();
            // Waits until GL has finished, so a screenshot taken afterwards sees this frame.
            glFinish();
            return log;
        }

        // The window pixel (from the top left) where a world point lands.
        void ScreenPosition(const glm::vec3& world, int& x, int& y) const
        {
            glm::vec4 clip = this->camera->GetProjectionMatrix() * this->camera->GetViewMatrix() * glm::vec4(world, 1.0f);
            // With no clipping, a point behind the camera or off screen still yields a pixel;
            // Shown checks the bounds.
            glm::vec3 ndc = glm::vec3(clip) / clip.w;
            x = static_cast<int>((ndc.x * 0.5f + 0.5f) * width);
            // The y axis is flipped because window rows count from the top. For example, ndc (0,
            // 0) maps to pixel (160, 90), and ndc.y = 1 maps to row 0.
            y = static_cast<int>((0.5f - ndc.y * 0.5f) * height);
        }

        Colour Shown(GameWindow* window, const glm::vec3& world)
        {
            int x = 0, y = 0;
            ScreenPosition(world, x, y);
            Colour colour = {};
            std::string error;
            // This is EXPECT rather than ASSERT, so an off-screen point is reported and the read
            // still goes ahead.
            EXPECT_TRUE(x >= 0 && x < width && y >= 0 && y < height) << x << ", " << y;
            EXPECT_TRUE(ScreenshotPixel(window->deviceContext.drawable, x, y, colour, error)) << error;
            return colour;
        }

        // Two points on the floor's top at opposite corners: one under the point light and one
        // under the spot light.
        const glm::vec3 pointSpot{-2.5f, -1.0f, 2.5f};
        const glm::vec3 spotSpot{2.5f, -1.0f, -2.0f};

        MaterialDefinition definition;
        std::unique_ptr<Material> material;
        std::unique_ptr<VertexArray> boxArray, floorArray;
        Model boxModel, floorModel;
        SceneNode boxNode, floorNode, cameraNode, ambientNode, directionalNode, pointNode, spotNode;
        CameraComponent* camera = nullptr;
        AmbientLightComponent* ambient = nullptr;
        DirectionalLightComponent* directional = nullptr;
        PointLightComponent* point = nullptr;
        SpotLightComponent* spot = nullptr;
        SceneViewport viewport;
        std::unique_ptr<DefaultViewportRenderer> renderer;
    };

    // The sum of the three channels, from 0 to 765 for 8-bit channels; used to compare overall
    // lightness.
    int Brightness(const Colour& c) { return c.red + c.green + c.blue; }
}

TEST_F(DeferredLightingDisplayTest, EveryPassShaderCompilesBothStages)
{
    Shader* shaders[] = {this->renderer->ambientLightShader,      this->renderer->directionalLightShader,
                         this->renderer->pointLightShader,        this->renderer->spotLightShader,
                         this->renderer->ambientDirectionalLightShader, this->renderer->ambientPointLightShader,
                         this->renderer->combinerShader,          this->renderer->CreateMaterialPassShader(this->material.get())};
    // Each shader is synced with its compile output captured, so a failure prints the log, and the
    // trace names the fragment source.
    for (Shader* shader : shaders)
    {
        SCOPED_TRACE(shader->fragmentSource);
        testing::internal::CaptureStdout();
        bool synced = Renderer::SyncShader(shader);
        std::string log = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(synced) << log;
        ASSERT_NE(shader->rendererData, nullptr);
        EXPECT_TRUE(shader->rendererData->vertexProfileUsed) << log;
        EXPECT_TRUE(shader->rendererData->fragmentProfileUsed) << log;
    }
    Renderer::SetShader(nullptr);
}

TEST_F(DeferredLightingDisplayTest, ALitSceneShowsEachLight)
{
    // The hidden window's device context is kept so it can be made current again before the game
    // window is deleted.
    HDC hiddenWindowDC = Renderer::context->deviceContext;
    GameWindow* window = Renderer::CreateGameWindow();
    ASSERT_NE(window, nullptr);
    BraxCore::SetWindowClientSize(window->window, width, height);
    BraxCore::ShowWindow(window->window);
    ASSERT_TRUE(WaitUntilViewable(window->deviceContext.display, window->deviceContext.drawable));
    Renderer::SwapBuffers();

    // First without the spot light, then with it.
    std::string log = DrawFrame();
    // An empty log means that no command printed anything while it ran.
    EXPECT_EQ(log, "");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    SyncDisplay(window->deviceContext.display);
    // Two floor points and two box points, all away from the spot light's cone; they must not
    // change when the spot light is added.
    const glm::vec3 outsideCone[] = {{-2.0f, -1.0f, -2.5f}, {0.0f, -1.0f, 3.0f}, {0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}};
    Colour withoutSpot[4];
    for (int i = 0; i < 4; ++i)
        withoutSpot[i] = Shown(window, outsideCone[i]);
    Colour spotGroundBefore = Shown(window, this->spotSpot);

    this->viewport.visibleSpotLights.PushBack(this->spot);
    log = DrawFrame();
    EXPECT_EQ(log, "");
    SyncDisplay(window->deviceContext.display);
    SaveScreenshot(window->deviceContext.drawable, "deferred-lighting");

    // The face towards the directional light against the face away from it.
    Colour litFace = Shown(window, glm::vec3(1.0f, 0.0f, 0.2f));
    Colour unlitFace = Shown(window, glm::vec3(0.2f, 0.0f, 1.0f));
    // A margin of 150 out of 765 separates the directionally lit face from the unlit one.
    EXPECT_GT(Brightness(litFace), Brightness(unlitFace) + 150);
    // The ambient light still shows the unlit face; only the point light's red
    // tints it.
    EXPECT_GT(Brightness(unlitFace), 3 * 20);
    EXPECT_NEAR(unlitFace.green, unlitFace.blue, 3);

    // Red under the point light, grey far from it.
    Colour nearPoint = Shown(window, this->pointSpot);
    EXPECT_GT(nearPoint.red, nearPoint.green + 100);
    EXPECT_GT(nearPoint.red, nearPoint.blue + 100);
    Colour farFloor = Shown(window, glm::vec3(2.5f, -1.0f, 1.0f));
    // Far from the point light, red must not rise more than 30 above green.
    EXPECT_LT(farFloor.red, farFloor.green + 30);

    // Green under the spot light; outside its cone it adds nothing.
    Colour spotGround = Shown(window, this->spotSpot);
    // The green rise is measured against the same pixel drawn before the spot light was added.
    EXPECT_GT(spotGround.green, spotGroundBefore.green + 100);
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        Colour now = Shown(window, outsideCone[i]);
        // A tolerance of 1 per channel allows only rounding differences.
        EXPECT_NEAR(now.red, withoutSpot[i].red, 1);
        EXPECT_NEAR(now.green, withoutSpot[i].green, 1);
        EXPECT_NEAR(now.blue, withoutSpot[i].blue, 1);
    }

    braxglSetCurrentDC(hiddenWindowDC);
    BraxCore::DeleteDefaultWindow(window->window);
    delete window;
}
