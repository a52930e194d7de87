/*
 * Mirrors engine Framebuffer objects into GL framebuffer objects through the EXT framebuffer
 * extension. SyncFramebuffer makes the GL object on first use and binds it. It then re-attaches
 * only the colour slots and the depth-stencil attachment whose changed marks are set, clears those
 * marks and records what it attached in the renderer record. Completeness is checked only after a
 * change. SetFramebuffer binds through it, and deletion hands the record to the deletion queues.
 */
#include <BraxEngine/Framebuffer.h>
#include <BraxEngine/Log.h>
#include <BraxEngine/Renderer.h>
#include <BraxEngine/Texture2D.h>

#include <braxgl/braxgl.h>

#include "DeletionQueues.h"

namespace BraxEngine
{
    namespace
    {
        // GL name of a texture's renderer object, or 0 for a null or not yet synced texture;
        // attaching 0 detaches the point.
        GLuint TextureName(Texture2D* texture)
        {
            return texture != nullptr && texture->rendererData != nullptr ? texture->rendererData->texture : 0;
        }

        // Only the packed depth24-stencil8 format is also attached at the stencil point.
        bool IsDepthStencil(Texture2D* texture)
        {
            return texture != nullptr && texture->format == BraxImage::ImageFormat_Depth24Stencil8;
        }
    }

    void Renderer::SetFramebuffer(Framebuffer* framebuffer)
    {
        if (BraxGL_EXT_framebuffer_object == 0)
        {
            PostError("Renderer::SetFramebuffer() - GL_EXT_framebuffer_object is not supported. Can not use "
                      "framebuffer objects.");
            return;
        }
        if (framebuffer == nullptr)
            glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        else
            SyncFramebuffer(framebuffer);
    }

    bool Renderer::SyncFramebuffer(Framebuffer* framebuffer)
    {
        if (framebuffer == nullptr)
            return false;
        if (framebuffer->rendererData == nullptr)
        {
            FramebufferRecord* record = new FramebufferRecord();
            // One remembered texture per GL colour attachment, all null at first, with at least
            // one element so the array is never empty.
            record->attachedColour = new Texture2D*[maxColourAttachments > 0 ? maxColourAttachments : 1]();
            framebuffer->rendererData = record;
            glGenFramebuffersEXT(1, &record->framebuffer);
        }
        FramebufferRecord* record = framebuffer->rendererData;
        // Attachments and the status check act on the bound framebuffer, so it is bound before
        // either; it stays bound on every path out.
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, record->framebuffer);

        bool changed = false;
        // The framebuffer's slots and marks number attachmentCount, which may be
        // fewer than the GL attachments.
        uint32_t slots = framebuffer->attachmentCount < static_cast<uint32_t>(maxColourAttachments)
                             ? framebuffer->attachmentCount
                             : static_cast<uint32_t>(maxColourAttachments);
        // With attachmentCount 3 and 8 GL attachments, slots 0 to 2 are examined, and only the
        // marked ones are touched.
        for (uint32_t i = 0; i < slots; ++i)
        {
            if (!framebuffer->colourChanged[i])
                continue;
            Texture2D* texture = framebuffer->colourAttachments[i];
            // Synced first so the texture has a GL name; a null texture detaches the slot.
            if (texture != nullptr)
                SyncTexture2D(texture);
            glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT + i, GL_TEXTURE_2D,
                                      TextureName(texture), 0);
            record->attachedColour[i] = texture;
            framebuffer->colourChanged[i] = false;
            changed = true;
        }

        if (framebuffer->depthStencilChanged)
        {
            Texture2D* texture = framebuffer->depthStencilAttachment;
            if (texture != nullptr)
            {
                SyncTexture2D(texture);
                glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D,
                                          TextureName(texture), 0);
                if (IsDepthStencil(texture))
                    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT, GL_TEXTURE_2D,
                                              TextureName(texture), 0);
            }
            else
            {
                glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D, 0, 0);
                // The previous attachment, read before the record is overwritten below, tells
                // whether the stencil point was bound too.
                if (IsDepthStencil(record->attachedDepthStencil))
                    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT, GL_TEXTURE_2D, 0, 0);
            }
            record->attachedDepthStencil = texture;
            framebuffer->depthStencilChanged = false;
            changed = true;
        }

        // Nothing was reattached, so validity keeps the value from the last check.
        if (!changed)
            return true;
        GLenum status = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
        if (status == GL_FRAMEBUFFER_COMPLETE_EXT)
        {
            framebuffer->valid = true;
            return true;
        }
        framebuffer->valid = false;
        PostError("Renderer: Framebuffer is invalid. OpenGL status code: %s",
                  braxglGetFramebufferStatusString(status));
        return false;
    }

    void Renderer::OnFramebufferDeleted(Framebuffer* framebuffer)
    {
        DeletionQueues::QueueFramebuffer(framebuffer->rendererData);
        framebuffer->rendererData = nullptr;
    }
}
