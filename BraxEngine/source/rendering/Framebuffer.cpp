/*
 * Keeps a framebuffer's colour slots and its single depth-stencil slot, with a changed flag per
 * slot, and keeps each attached texture's list of framebuffers in step with the slots. Attaching
 * detaches whatever held the slot and then calls the texture's OnAttachToFramebuffer. Detaching
 * drops the texture's back-reference only once no slot of this framebuffer still holds it, which
 * Holds decides. OnTextureDeleted clears every slot holding a texture that is going away. The
 * destructor detaches everything before it frees the arrays and reports to the Renderer.
 */
#include <BraxEngine/Framebuffer.h>

#include <BraxEngine/Renderer.h>
#include <BraxEngine/Texture2D.h>

#include <BraxCore/Assert.h>

namespace BraxEngine
{
    namespace
    {
        // Drops the texture's back-reference to the framebuffer, when it has one.
        void RemoveBackReference(Texture2D* texture, Framebuffer* framebuffer)
        {
            // Removes only the first match and stops, since the framebuffer has at most one entry
            // per texture.
            for (BraxCore::ListItem<Framebuffer*>* item = texture->framebuffers.root; item != nullptr; item = item->next)
            {
                if (item->value == framebuffer)
                {
                    delete texture->framebuffers.Remove(item);
                    return;
                }
            }
        }
    }

    // A zero or negative maxColourAttachments gives zero colour slots, leaving only the
    // depth-stencil slot usable.
    Framebuffer::Framebuffer()
        : Framebuffer(Renderer::maxColourAttachments > 0 ? static_cast<uint32_t>(Renderer::maxColourAttachments) : 0)
    {
    }

    // The trailing () value-initialises every slot pointer to null; every changed flag starts
    // true, so the first use treats each slot as changed.
    Framebuffer::Framebuffer(uint32_t colourSlotCount)
        : colourAttachments(new Texture2D*[colourSlotCount]()), depthStencilAttachment(nullptr),
          attachmentCount(colourSlotCount), valid(false), rendererData(nullptr),
          colourChanged(new bool[colourSlotCount]), depthStencilChanged(true)
    {
        for (uint32_t index = 0; index < colourSlotCount; ++index)
            this->colourChanged[index] = true;
    }

    Framebuffer::~Framebuffer()
    {
        // Detaching runs while the arrays still exist, so each texture loses its back-reference
        // before the slots are freed.
        DetachAllBuffers();
        delete[] this->colourAttachments;
        delete[] this->colourChanged;
        this->colourAttachments = nullptr;
        this->colourChanged = nullptr;
        Renderer::OnFramebufferDeleted(this);
    }

    void Framebuffer::AttachColourBuffer(Texture2D* texture, uint32_t index)
    {
        BRAXCORE_ASSERT(index < this->attachmentCount);
        BRAXCORE_ASSERT(texture != nullptr);
        // Re-attaching the texture already in the slot changes nothing, not even the changed flag.
        if (this->colourAttachments[index] == texture)
            return;
        // Clearing the slot first lets the old texture lose its back-reference unless it also sits
        // in another slot.
        DetachColourBuffer(index);
        this->colourAttachments[index] = texture;
        this->colourChanged[index] = true;
        texture->OnAttachToFramebuffer(this);
    }

    void Framebuffer::AttachDepthStencilBuffer(Texture2D* texture)
    {
        BRAXCORE_ASSERT(texture != nullptr);
        if (this->depthStencilAttachment == texture)
            return;
        DetachDepthStencilBuffer();
        this->depthStencilAttachment = texture;
        this->depthStencilChanged = true;
        texture->OnAttachToFramebuffer(this);
    }

    void Framebuffer::DetachColourBuffer(uint32_t index)
    {
        // Unlike attaching, an out-of-range index is ignored here rather than asserted.
        if (index >= this->attachmentCount || this->colourAttachments[index] == nullptr)
            return;
        Texture2D* texture = this->colourAttachments[index];
        // The slot is emptied before Holds runs; otherwise Holds would find the texture in this
        // very slot and the back-reference would never be dropped.
        this->colourAttachments[index] = nullptr;
        if (!Holds(texture))
            RemoveBackReference(texture, this);
        this->colourChanged[index] = true;
    }

    void Framebuffer::DetachDepthStencilBuffer()
    {
        if (this->depthStencilAttachment == nullptr)
            return;
        Texture2D* texture = this->depthStencilAttachment;
        this->depthStencilAttachment = nullptr;
        if (!Holds(texture))
            RemoveBackReference(texture, this);
        this->depthStencilChanged = true;
    }

    void Framebuffer::DetachAllBuffers()
    {
        for (uint32_t index = 0; index < this->attachmentCount; ++index)
            DetachColourBuffer(index);
        DetachDepthStencilBuffer();
    }

    // A texture put in two slots has one back-reference: it stays until the
    // last slot lets go, so that deleting the texture still finds every slot.
    bool Framebuffer::Holds(const Texture2D* texture) const
    {
        for (uint32_t index = 0; index < this->attachmentCount; ++index)
        {
            if (this->colourAttachments[index] == texture)
                return true;
        }
        return this->depthStencilAttachment == texture;
    }

    void Framebuffer::OnTextureDeleted(Texture2D* texture)
    {
        // Each matching slot is detached in turn; Holds sees the later slots, so the
        // back-reference goes only when the last one is cleared.
        for (uint32_t index = 0; index < this->attachmentCount; ++index)
        {
            if (this->colourAttachments[index] == texture)
                DetachColourBuffer(index);
        }
        if (this->depthStencilAttachment == texture)
            DetachDepthStencilBuffer();
    }
}
