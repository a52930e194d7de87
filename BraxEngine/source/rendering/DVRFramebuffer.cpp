/*
 * Owns the deferred renderer's screen-sized textures and three framebuffers sharing them: the main
 * one holds all seven, the lighting one holds the depth-stencil and both lighting textures, and
 * the combiner holds only the colour texture. ResizeAttachments creates and attaches a fresh set;
 * CollectAttachments hands a set to the garbage collector and DeleteAttachments deletes it at
 * once, both detaching first. One of these must run before the next ResizeAttachments, which
 * overwrites the fields.
 */
#include <BraxEngine/DVRFramebuffer.h>
#include <BraxEngine/GarbageCollector.h>
#include <BraxEngine/Renderer.h>
#include <BraxEngine/Texture2D.h>

#include <braxgl/braxgl.h>

namespace BraxEngine
{
    namespace
    {
        Texture2D* NewTarget(int width, int height, BraxImage::ImageFormat format)
        {
            return new Texture2D(static_cast<uint32_t>(width), static_cast<uint32_t>(height), format, nullptr);
        }

        Texture2D* NewColourTarget(int width, int height)
        {
            Texture2D* texture = NewTarget(width, height, DVRFramebuffer::GetColourFormat());
            texture->SetFilter(TextureFilter_Nearest);
            return texture;
        }

        void AttachWhereSupported(Framebuffer& framebuffer, Texture2D* texture, uint32_t index)
        {
            // Indices at or beyond the renderer's colour attachment limit are skipped: the texture
            // still exists but is not attached here. With a limit of 4, index 5 stays unattached.
            if (static_cast<int>(index) < Renderer::maxColourAttachments)
                framebuffer.AttachColourBuffer(texture, index);
        }
    }

    // No textures exist until ResizeAttachments. The 2 and 1 match the colour indices later
    // attached to the lighting and combiner framebuffers.
    DVRFramebuffer::DVRFramebuffer()
        : Framebuffer(AttachmentCount), width(0), height(0), depthStencilBuffer(nullptr), colourBuffer(nullptr),
          lightingBuffer0(nullptr), lightingBuffer1(nullptr), materialBuffer0(nullptr), materialBuffer1(nullptr),
          normalsBuffer(nullptr), lightingFramebuffer(2), combinerFramebuffer(1)
    {
    }

    DVRFramebuffer::~DVRFramebuffer() { DeleteAttachments(); }

    BraxImage::ImageFormat DVRFramebuffer::GetColourFormat()
    {
        // Half-float RGBA when float textures are supported, otherwise 8-bit RGBA; every colour
        // target uses it.
        return BraxGL_ARB_texture_float != 0 ? BraxImage::ImageFormat_RGBA16F : BraxImage::ImageFormat_RGBA8;
    }

    void DVRFramebuffer::ResizeAttachments(int newWidth, int newHeight)
    {
        this->width = newWidth;
        this->height = newHeight;
        // The previous textures are not released here, so callers release them first.
        this->depthStencilBuffer = NewTarget(newWidth, newHeight, BraxImage::ImageFormat_Depth24Stencil8);
        this->colourBuffer = NewColourTarget(newWidth, newHeight);
        this->colourBuffer->SetWrapMode(TextureWrapMode_ClampToEdge);
        this->materialBuffer0 = NewColourTarget(newWidth, newHeight);
        this->materialBuffer1 = NewColourTarget(newWidth, newHeight);
        this->normalsBuffer = NewColourTarget(newWidth, newHeight);
        this->lightingBuffer0 = NewColourTarget(newWidth, newHeight);
        this->lightingBuffer1 = NewColourTarget(newWidth, newHeight);

        // One depth-stencil texture serves the main and lighting framebuffers, so lighting passes
        // test against the depth the material pass wrote.
        AttachDepthStencilBuffer(this->depthStencilBuffer);
        AttachWhereSupported(*this, this->colourBuffer, ColourAttachment);
        AttachWhereSupported(*this, this->materialBuffer0, MaterialAttachment0);
        AttachWhereSupported(*this, this->materialBuffer1, MaterialAttachment1);
        AttachWhereSupported(*this, this->normalsBuffer, NormalsAttachment);
        AttachWhereSupported(*this, this->lightingBuffer0, LightingAttachment0);
        AttachWhereSupported(*this, this->lightingBuffer1, LightingAttachment1);

        this->lightingFramebuffer.AttachDepthStencilBuffer(this->depthStencilBuffer);
        AttachWhereSupported(this->lightingFramebuffer, this->lightingBuffer0, 0);
        AttachWhereSupported(this->lightingFramebuffer, this->lightingBuffer1, 1);
        // The same colour texture is the combiner's only target, at index 0.
        AttachWhereSupported(this->combinerFramebuffer, this->colourBuffer, 0);
    }

    void DVRFramebuffer::DetachEverything()
    {
        // Two textures are held by two framebuffers each, so all three are detached before any
        // release.
        DetachAllBuffers();
        this->lightingFramebuffer.DetachAllBuffers();
        this->combinerFramebuffer.DetachAllBuffers();
    }

    void DVRFramebuffer::CollectAttachments()
    {
        DetachEverything();
        Texture2D** textures[] = {&this->depthStencilBuffer, &this->colourBuffer,   &this->materialBuffer0,
                                  &this->materialBuffer1,    &this->normalsBuffer,  &this->lightingBuffer0,
                                  &this->lightingBuffer1};
        for (Texture2D** texture : textures)
        {
            // Fields end null whether set or not, so a repeated call marks nothing twice.
            if (*texture != nullptr)
                GarbageCollector::MarkForCollection(*texture);
            *texture = nullptr;
        }
    }

    void DVRFramebuffer::DeleteAttachments()
    {
        DetachEverything();
        Texture2D** textures[] = {&this->depthStencilBuffer, &this->colourBuffer,   &this->materialBuffer0,
                                  &this->materialBuffer1,    &this->normalsBuffer,  &this->lightingBuffer0,
                                  &this->lightingBuffer1};
        for (Texture2D** texture : textures)
        {
            delete *texture;
            *texture = nullptr;
        }
    }
}
