/*
 * Per-frame work. OnUpdate either builds a requested level and does nothing else that frame, or
 * steps the current state, copies the physics' simulated time into worldTime and steps the GUI.
 * OnPostDraw copies the viewport renderer's colour buffer to the window with a full-screen quad
 * and lays the crosshair over it. OnSize keeps the viewport, framebuffer, camera projection and
 * crosshair projection in step with the window.
 */
#include "FPSGame.h"

#include "DisplayProjection.h"

#include <BraxCore/Assert.h>
#include <BraxEngine/CameraComponent.h>
#include <BraxEngine/Renderer.h>
#include <BraxEngine/ShaderLibrary.h>
#include <BraxEngine/Texture2DLibrary.h>
#include <BraxEngine/VertexArrayLibrary.h>
#include <BraxGUI/Server.h>

void FPSGame::OnUpdate()
{
    const double deltaTime = GetDeltaTime();
    // A requested level is built at the start of an update, and that update steps neither the
    // state nor the GUI.
    if (this->nextLevelRequested)
    {
        this->world.Generate();
        this->nextLevelRequested = false;
        return;
    }
    if (this->currentState != nullptr)
        this->currentState->OnUpdate(deltaTime);
    this->worldTime = this->world.scene.dynamicsWorld.GetSimulatedTime();
    if (this->gui != nullptr)
        this->gui->Step(deltaTime);
}

void FPSGame::OnPostDraw()
{
    BraxEngine::Renderer::SetFramebuffer(nullptr);
    BraxEngine::Renderer::SetViewport(0, 0, this->viewport.GetWidth(), this->viewport.GetHeight());
    BraxEngine::Texture2D* texture = this->viewportRenderer.GetColourBuffer();
    // Black is shown while the renderer has no colour buffer.
    if (texture == nullptr)
        texture = BraxEngine::Texture2DLibrary::blackTexture;
    // Depth test and writes are off for the quad and the crosshair and turned back on afterwards
    // for the next frame's 3D drawing.
    BraxEngine::Renderer::DisableDepthTest();
    BraxEngine::Renderer::DisableDepthWrites();
    BraxEngine::Renderer::SetShader(BraxEngine::ShaderLibrary::GetFullscreenQuadShader());
    BraxEngine::Renderer::SetShaderParameter("Texture", texture);
    BraxEngine::Renderer::Draw(BraxEngine::VertexArrayLibrary::GetFullscreenQuadVA());
    DrawCrosshair();
    BraxEngine::Renderer::EnableDepthTest();
    BraxEngine::Renderer::EnableDepthWrites();
}

void FPSGame::DrawCrosshair()
{
    if (this->showCrosshair)
        this->crosshair.Draw(glm::vec2(this->viewport.GetWidth() * 0.5f, this->viewport.GetHeight() * 0.5f));
}

void FPSGame::OnSize(std::int32_t width, std::int32_t height)
{
    // Sizes are clamped to at least 1, so a 0 by 0 size gives a 1 by 1 viewport and framebuffer.
    if (width < 1)
        width = 1;
    if (height < 1)
        height = 1;
    this->viewport.Resize(static_cast<unsigned>(width), static_cast<unsigned>(height));
    this->viewportRenderer.ResizeFramebuffer(static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (BraxEngine::SceneNode* node = this->viewport.GetCameraNode())
    {
        BraxEngine::CameraComponent* cameraComponent = node->GetComponent<BraxEngine::CameraComponent>();
        BRAXCORE_ASSERT(cameraComponent != nullptr);
        // The camera node must carry a CameraComponent, as asserted; it gets the configured
        // projection again after every resize.
        SetDisplayProjection(*cameraComponent, this->config);
    }
    // The crosshair's pixel projection follows the new size; Draw centres it at half the
    // viewport's width and height.
    this->crosshair.SetProjection(this->viewport.Get2DProjection());
}

void FPSGame::OnSwapRCQueues()
{
    this->viewportRenderer.OnSwapRCQueues();
}
