#pragma once

namespace BraxEngine
{
    class Framebuffer;
    class SceneViewport;
    class Texture2D;

    // Draws one viewport's scene. Render runs on the update thread and may only
    // record render commands; the colour buffer is read on the main thread while the
    // next frame is recorded, so an implementation keeps that texture object stable.
    class ViewportRenderer
    {
    public:
        virtual ~ViewportRenderer() = default;
        virtual void SetOwnerViewport(SceneViewport* viewport) = 0;
        virtual SceneViewport* GetOwnerViewport() = 0;
        virtual Framebuffer* GetFramebuffer() = 0;
        virtual void ResizeFramebuffer(unsigned width, unsigned height) = 0;
        virtual void Render() = 0;
        virtual void OnSwapRCQueues() = 0;
        virtual Texture2D* GetColourBuffer() = 0;
        virtual Texture2D* GetDepthStencilBuffer() = 0;
    };
}
