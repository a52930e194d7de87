/*
 * Holds a viewport's size, its renderer and the visible lists that culling fills. The renderer is
 * told its owner and resized when it is set and whenever the viewport is resized, so its
 * framebuffer follows width and height.
 */
#include <BraxEngine/SceneViewport.h>

#include <BraxEngine/ViewportRenderer.h>

namespace BraxEngine
{
    void SceneViewport::SetViewportRenderer(ViewportRenderer* newRenderer)
    {
        // The old renderer is released from this viewport before the new one is linked and sized.
        if (this->renderer != nullptr)
            this->renderer->SetOwnerViewport(nullptr);
        this->renderer = newRenderer;
        if (this->renderer != nullptr)
        {
            this->renderer->SetOwnerViewport(this);
            this->renderer->ResizeFramebuffer(this->width, this->height);
        }
    }

    void SceneViewport::Resize(unsigned newWidth, unsigned newHeight)
    {
        // Both 0 and 1 become 1, which keeps the divisions in Get2DProjection finite.
        this->width = newWidth < 2 ? 1 : newWidth;
        this->height = newHeight < 2 ? 1 : newHeight;
        if (this->renderer != nullptr)
            this->renderer->ResizeFramebuffer(this->width, this->height);
    }

    glm::mat4 SceneViewport::Get2DProjection() const
    {
        glm::mat4 m(0.0f);
        // Maps pixels, y down, to clip space: x = 0 goes to -1 and x = width to 1. With width 800,
        // x = 400 gives 2*400/800 - 1 = 0. y = 0 goes to 1, the top.
        m[0][0] = 2.0f / static_cast<float>(this->width);
        m[1][1] = -2.0f / static_cast<float>(this->height);
        m[2][2] = -1.0f;
        m[3][0] = -1.0f;
        m[3][1] = 1.0f;
        m[3][3] = 1.0f;
        return m;
    }

    void SceneViewport::ClearVisibleLists()
    {
        this->visibleModels.Clear();
        this->visibleAmbientLights.Clear();
        this->visibleDirectionalLights.Clear();
        this->visiblePointLights.Clear();
        this->visibleSpotLights.Clear();
    }
}
