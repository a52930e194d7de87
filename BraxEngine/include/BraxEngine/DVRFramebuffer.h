#pragma once

#include <BraxEngine/Framebuffer.h>
#include <BraxImage/ImageFormat.h>

namespace BraxEngine
{
    class Texture2D;

    // The deferred renderer's targets: depth-stencil, the final colour, two
    // material buffers, the normals and two lighting buffers, all of one size.
    // This framebuffer holds all seven; the lighting passes and the combiner draw
    // through framebuffers of their own that leave out the textures those passes
    // sample, since GL leaves a draw undefined when it samples a texture attached
    // to the framebuffer it draws into, written or not.
    class DVRFramebuffer : public Framebuffer
    {
    public:
        enum
        {
            ColourAttachment = 0,
            MaterialAttachment0 = 1,
            MaterialAttachment1 = 2,
            NormalsAttachment = 3,
            LightingAttachment0 = 4,
            LightingAttachment1 = 5,
            AttachmentCount = 6
        };

        DVRFramebuffer();
        // Deletes the textures at once.
        ~DVRFramebuffer() override;

        // New textures of the size, attached; the old ones must have been
        // collected or deleted first.
        void ResizeAttachments(int newWidth, int newHeight);
        // Detaches the textures and hands them to the garbage collector, since
        // the frame being drawn may still use them.
        void CollectAttachments();
        void DeleteAttachments();

        // The colour-texture format: floating point where the driver has it.
        static BraxImage::ImageFormat GetColourFormat();

        int width;
        int height;
        Texture2D* depthStencilBuffer;
        Texture2D* colourBuffer;
        Texture2D* lightingBuffer0;
        Texture2D* lightingBuffer1;
        Texture2D* materialBuffer0;
        Texture2D* materialBuffer1;
        Texture2D* normalsBuffer;

        // Depth-stencil, lightingBuffer0 at 0 and lightingBuffer1 at 1.
        Framebuffer lightingFramebuffer;
        // colourBuffer at 0.
        Framebuffer combinerFramebuffer;

    private:
        void DetachEverything();
    };
}
