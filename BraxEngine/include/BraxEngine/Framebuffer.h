#pragma once

#include <cstdint>

namespace BraxEngine
{
    class Texture2D;

    // The renderer's record of a framebuffer object and what is attached to it
    // on the GL side; only the renderer reads or writes it.
    struct FramebufferRecord;

    // Texture attachments for render-to-texture. The renderer attaches the slots
    // marked changed when it next binds the framebuffer, clears the marks and
    // sets `valid` from the completeness check.
    class Framebuffer
    {
    public:
        // One colour slot per colour attachment the renderer found at start-up,
        // so the renderer must have started.
        Framebuffer();
        // A framebuffer of a given number of colour slots.
        explicit Framebuffer(uint32_t colourSlotCount);
        // Detaches every texture (the textures live on) and hands the GL
        // framebuffer to the renderer's deletion list.
        virtual ~Framebuffer();

        Framebuffer(const Framebuffer&) = delete;
        Framebuffer& operator=(const Framebuffer&) = delete;

        // A texture occupies at most one slot of a framebuffer.
        void AttachColourBuffer(Texture2D* texture, uint32_t index);
        void AttachDepthStencilBuffer(Texture2D* texture);
        void DetachColourBuffer(uint32_t index);
        void DetachDepthStencilBuffer();
        void DetachAllBuffers();

        // Empties every slot holding the texture.
        void OnTextureDeleted(Texture2D* texture);

        // Whether any slot holds the texture.
        bool Holds(const Texture2D* texture) const;

        Texture2D** colourAttachments;      // attachmentCount slots
        Texture2D* depthStencilAttachment;
        uint32_t attachmentCount;
        bool valid;
        FramebufferRecord* rendererData;
        bool* colourChanged;                // attachmentCount marks
        bool depthStencilChanged;
    };
}
