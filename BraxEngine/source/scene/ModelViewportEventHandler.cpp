/*
 * Drives the model viewer from GUI events. Update steers the camera and steps the scene while the
 * element is visible, and OnSize keeps the viewport, framebuffer and projection aspect matched to
 * the element. OnDraw draws the renderer's colour buffer as a textured quad over the element.
 * Mouse button presses capture the mouse and releases free it, and the wheel moves the camera
 * along Z.
 */
#include <BraxEngine/CameraComponent.h>
#include <BraxEngine/Game.h>
#include <BraxEngine/ModelViewport.h>
#include <BraxEngine/ModelViewportEventHandler.h>
#include <BraxEngine/Renderer.h>
#include <BraxEngine/ShaderLibrary.h>
#include <BraxEngine/Texture2D.h>
#include <BraxEngine/VertexFormat.h>
#include <BraxGUI/Element.h>

#include <braxgl/braxgl.h>

#include <glm/vec4.hpp>

namespace BraxEngine
{
    void ModelViewportEventHandler::Update(double deltaTime)
    {
        ModelViewport& viewer = *this->owner;
        // Nothing updates while the viewer has no element or it is hidden.
        if (viewer.element == nullptr || !viewer.element->IsVisible())
            return;
        // Steering happens only while the mouse is captured; buttons 1 and 2 act as left and
        // right.
        if (viewer.game != nullptr && viewer.game->captured)
        {
            float dx = 0.0f, dy = 0.0f;
            viewer.game->GetMouseOffset(dx, dy);
            viewer.SteerCamera(viewer.game->IsMouseButtonDown(1), viewer.game->IsMouseButtonDown(2), dx, dy);
        }
        viewer.scene.Update(deltaTime);
    }

    void ModelViewportEventHandler::OnSize(BraxGUI::Element* element)
    {
        ModelViewport& viewer = *this->owner;
        std::int32_t width = element->GetInnerWidth();
        std::int32_t height = element->GetInnerHeight();
        // Clamped so the framebuffer never has zero size and the aspect never divides by zero; a
        // 0×0 element becomes 1×1 with aspect 1.
        if (width < 1)
            width = 1;
        if (height < 1)
            height = 1;
        viewer.viewport.Resize(static_cast<unsigned>(width), static_cast<unsigned>(height));
        viewer.renderer.ResizeFramebuffer(static_cast<unsigned>(width), static_cast<unsigned>(height));
        if (CameraComponent* camera = viewer.cameraNode.GetComponent<CameraComponent>())
            camera->Set3DProjection(90.0f, static_cast<float>(width) / static_cast<float>(height), 0.1f, 1000.0f);
    }

    void ModelViewportEventHandler::OnDraw(BraxGUI::Element* element)
    {
        ModelViewport& viewer = *this->owner;
        Renderer::SetShader(ShaderLibrary::GetGUIQuadShader());
        // Falls back to the white texture when no renderer is set or it has no colour buffer.
        Texture2D* texture = viewer.viewport.GetViewportRenderer() != nullptr ? viewer.renderer.GetColourBuffer() : nullptr;
        Renderer::SetShaderParameter("Texture", texture != nullptr ? texture : Renderer::whiteTexture);
        Renderer::SetShaderParameter("Color", glm::vec4(1.0f, 1.0f, 1.0f, 1.0f));

        // The element's position is relative to its parent, so the parent's absolute rectangle is
        // added.
        float left = static_cast<float>(element->x);
        float top = static_cast<float>(element->y);
        if (element->parent != nullptr)
        {
            BraxGUI::Rect parent = element->parent->GetAbsoluteRect();
            left += static_cast<float>(parent.left);
            top += static_cast<float>(parent.top);
        }
        float right = left + static_cast<float>(element->width);
        float bottom = top + static_cast<float>(element->height);
        // The texture's bottom row at the element's bottom edge: upright.
        const float vertices[] = {left, bottom, 0.0f, 0.0f, right, bottom, 1.0f, 0.0f,
                                  right, top,   1.0f, 1.0f, left,  top,    0.0f, 1.0f};
        const unsigned int indices[] = {0, 1, 2, 2, 3, 0};
        // With no buffers bound, the vertex and index pointers are read from client memory.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        Renderer::SetVertexFormat(VertexFormat::P2T2, vertices);
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, indices);
    }

    void ModelViewportEventHandler::OnLMBDown(BraxGUI::Element*, std::int32_t, std::int32_t)
    {
        Game* game = this->owner->game;
        if (game != nullptr && !game->captured)
            game->CaptureMouse();
    }

    void ModelViewportEventHandler::OnRMBDown(BraxGUI::Element* element, std::int32_t x, std::int32_t y)
    {
        // The right button captures the mouse exactly as the left does.
        OnLMBDown(element, x, y);
    }

    void ModelViewportEventHandler::OnLMBUp(BraxGUI::Element*, std::int32_t, std::int32_t)
    {
        Game* game = this->owner->game;
        // Capture stays while the other button is still held.
        if (game != nullptr && !game->IsMouseButtonDown(2))
            game->ReleaseMouse();
    }

    void ModelViewportEventHandler::OnRMBUp(BraxGUI::Element*, std::int32_t, std::int32_t)
    {
        Game* game = this->owner->game;
        if (game != nullptr && !game->IsMouseButtonDown(1))
            game->ReleaseMouse();
    }

    void ModelViewportEventHandler::OnMouseWheel(BraxGUI::Element*, std::int32_t delta, std::int32_t, std::int32_t)
    {
        // Each wheel step moves the camera by -delta along Z.
        this->owner->cameraNode.Translate(glm::vec3(0.0f, 0.0f, -static_cast<float>(delta)));
    }
}
