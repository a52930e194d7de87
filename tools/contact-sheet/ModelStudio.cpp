#include "ModelStudio.h"

#include <BraxCore/Window.h>
#include <BraxEngine/CameraComponent.h>
#include <BraxEngine/GameWindow.h>
#include <BraxEngine/GarbageCollector.h>
#include <BraxEngine/ModelComponent.h>
#include <BraxEngine/Renderer.h>
#include <BraxEngine/ShaderLibrary.h>
#include <BraxEngine/VertexArrayLibrary.h>

#include <braxgl/braxgl.h>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

using namespace BraxEngine;

namespace
{
    // The vertical angle of view; the camera takes twice it.
    const float fieldOfView = 40.0f;

    // A node's orientation that points its -z along the direction.
    glm::quat Facing(const glm::vec3& direction)
    {
        glm::vec3 up(0.0f, 1.0f, 0.0f);
        if (std::fabs(glm::dot(glm::normalize(direction), up)) > 0.99f)
            up = glm::vec3(0.0f, 0.0f, -1.0f);
        glm::mat4 look = glm::lookAt(glm::vec3(0.0f), direction, up);
        return glm::quat_cast(glm::transpose(glm::mat3(look)));
    }
}

ModelStudio::ModelStudio(int cellSize) : cellSize(cellSize)
{
    this->window = Renderer::CreateGameWindow();
    if (this->window == nullptr)
        return;
    BraxCore::SetWindowClientSize(this->window->window, cellSize, cellSize);
    BraxCore::ShowWindow(this->window->window);
    // Under Mesa the first image read back from a fresh window comes out
    // black unless the window has been swapped once.
    Renderer::SetFramebuffer(nullptr);
    Renderer::SetViewport(0, 0, cellSize, cellSize);
    Renderer::Clear(ClearFlag_Colour);
    Renderer::SwapBuffers();

    this->cameraNode.AddComponent<CameraComponent>();
    this->ambient = this->ambientNode.AddComponent<AmbientLightComponent>();
    this->ambient->colour = glm::vec3(0.3f);
    this->directional = this->directionalNode.AddComponent<DirectionalLightComponent>();
    this->directional->colour = glm::vec3(0.85f);
    this->modelNode.AddComponent<ModelComponent>();

    this->renderer = std::make_unique<DefaultViewportRenderer>();
    for (DVRFrameCommands& frame : this->renderer->frameCommands)
    {
        frame.begin.clearColour[0] = 0.22f;
        frame.begin.clearColour[1] = 0.24f;
        frame.begin.clearColour[2] = 0.28f;
        frame.begin.clearColourBuffer = true;
    }
    this->viewport.SetCameraNode(&this->cameraNode);
    this->viewport.SetViewportRenderer(this->renderer.get());
    this->viewport.Resize(cellSize, cellSize);
    this->renderer->ResizeFramebuffer(cellSize, cellSize);
    Renderer::SwapRCQueues();
    this->renderer->OnSwapRCQueues();
}

ModelStudio::~ModelStudio()
{
    this->modelNode.GetComponent<ModelComponent>()->SetModel(nullptr);
    this->renderer.reset();
    // Targets replaced by a resize wait one collection pass before they go.
    for (int pass = 0; pass < 2; ++pass)
    {
        GarbageCollector::CollectTextures();
        GarbageCollector::CollectVertexArrays();
        GarbageCollector::CollectShaders();
    }
    Renderer::CollectGarbage();
    if (this->window != nullptr)
        Renderer::DestroyGameWindow(this->window);
}

std::vector<std::uint8_t> ModelStudio::Shoot(Model& model, const glm::vec3& boxMin, const glm::vec3& boxMax,
                                             const glm::vec2& viewSide)
{
    const glm::vec3 centre = 0.5f * (boxMin + boxMax);
    const float radius = std::max(0.5f * glm::length(boxMax - boxMin), 0.01f);
    // About 30 degrees round from the chosen side and 30 degrees above it or below it.
    const glm::vec3 towardsCamera =
        glm::normalize(glm::vec3(0.55f * viewSide.x, 0.55f * viewSide.y, 0.95f * viewSide.x));
    const float distance = radius / std::sin(glm::radians(0.5f * fieldOfView)) * 1.05f;
    const glm::vec3 eye = centre + towardsCamera * distance;
    this->cameraNode.SetPosition(eye);
    this->cameraNode.SetOrientation(Facing(centre - eye));
    this->cameraNode.GetComponent<CameraComponent>()->Set3DProjection(
        2.0f * fieldOfView, 1.0f, std::max(distance - 2.0f * radius, 0.001f), distance + 2.0f * radius);

    // The light comes over the camera's left shoulder, from above when the camera is above.
    const glm::vec3 left = glm::normalize(glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), towardsCamera));
    const glm::vec3 fromLight = glm::normalize(towardsCamera + glm::vec3(0.0f, 1.2f * viewSide.y, 0.0f) + 0.6f * left);
    this->directionalNode.SetOrientation(Facing(-fromLight));

    ModelComponent* component = this->modelNode.GetComponent<ModelComponent>();
    component->SetModel(&model);
    this->viewport.ClearVisibleLists();
    this->viewport.visibleModels.PushBack(component);
    this->viewport.visibleAmbientLights.PushBack(this->ambient);
    this->viewport.visibleDirectionalLights.PushBack(this->directional);
    ExecuteFrame();
    component->SetModel(nullptr);

    // The final image on the window's back buffer, read before the swap.
    Renderer::SetFramebuffer(nullptr);
    Renderer::SetViewport(0, 0, this->cellSize, this->cellSize);
    Renderer::SetShader(ShaderLibrary::GetFullscreenQuadShader());
    Renderer::SetShaderParameter("Texture", this->renderer->GetColourBuffer());
    Renderer::Draw(VertexArrayLibrary::GetFullscreenQuadVA());
    glFinish();
    const size_t rowSize = static_cast<size_t>(this->cellSize) * 4;
    std::vector<std::uint8_t> upsideDown(rowSize * this->cellSize);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, this->cellSize, this->cellSize, GL_RGBA, GL_UNSIGNED_BYTE, upsideDown.data());
    Renderer::SwapBuffers();

    std::vector<std::uint8_t> pixels(upsideDown.size());
    for (int row = 0; row < this->cellSize; ++row)
        std::copy_n(upsideDown.data() + (this->cellSize - 1 - row) * rowSize, rowSize, pixels.data() + row * rowSize);
    for (size_t index = 3; index < pixels.size(); index += 4)
        pixels[index] = 255;
    return pixels;
}

// Records the frame as the update thread would and executes it as the main
// thread does; twice, so that both frame indices' skinned arrays are posed.
void ModelStudio::ExecuteFrame()
{
    for (int frame = 0; frame < 2; ++frame)
    {
        this->renderer->Render();
        Renderer::SwapRCQueues();
        this->renderer->OnSwapRCQueues();
        RenderCommandQueue* front = Renderer::GetFrontRCQueue();
        for (uint32_t index = 0; index < front->count; ++index)
            front->buffer[index]->Execute();
        Renderer::CollectGarbage();
    }
}
