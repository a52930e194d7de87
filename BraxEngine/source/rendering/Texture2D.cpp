#include <BraxEngine/Texture2D.h>

#include <BraxEngine/Framebuffer.h>
#include <BraxEngine/Renderer.h>

namespace BraxEngine
{
    Texture2D::Texture2D()
        : filter(TextureFilter_Linear), anisotropy(1), wrapMode(TextureWrapMode_Repeat), framebuffers(),
          rendererData(nullptr), referenceCount(1), filterChanged(true), wrapChanged(true), dataChanged(true),
          changedLevels()
    {
        // On an image without data this only marks it, so that every level set or
        // loaded later arrives bottom row first.
        Flip();
    }

    Texture2D::Texture2D(uint32_t width, uint32_t height, BraxImage::ImageFormat format, const void* data) : Texture2D()
    {
        SetData(width, height, format, data);
    }

    Texture2D::Texture2D(const char* fileName) : BraxImage::Image(fileName),
          filter(TextureFilter_Linear), anisotropy(1), wrapMode(TextureWrapMode_Repeat), framebuffers(),
          rendererData(nullptr), referenceCount(1), filterChanged(true), wrapChanged(true), dataChanged(true),
          changedLevels()
    {
        Flip();
        LoadMipmaps();
        GenerateMipmaps();
    }

    Texture2D::~Texture2D()
    {
        // Each framebuffer drops its entry from our list as it lets go of us.
        while (this->framebuffers.root != nullptr)
        {
            BraxCore::ListItem<Framebuffer*>* first = this->framebuffers.root;
            Framebuffer* framebuffer = first->value;
            framebuffer->OnTextureDeleted(this);
            // A framebuffer that did not hold us in any slot leaves its entry
            // behind: drop it here so that the walk ends.
            if (this->framebuffers.root == first)
                delete this->framebuffers.Remove(first);
        }
        Renderer::OnTexture2DDeleted(this);
        // The image's own destructor drops the levels after this object's hooks
        // are gone; dropping them now keeps the order the hooks expect.
        ResetMipmaps(0);
    }

    void Texture2D::OnMipmapChanged(uint32_t index)
    {
        this->dataChanged = true;
        for (uint32_t position = 0; position < this->changedLevels.count; ++position)
        {
            if (this->changedLevels.buffer[position] == index)
                return;
        }
        this->changedLevels.PushBack(index);
    }

    void Texture2D::OnMipmapAdded(int32_t)
    {
        this->dataChanged = true;
    }

    void Texture2D::OnMipmapDeleted(uint32_t)
    {
        this->dataChanged = true;
    }

    void Texture2D::SetFilter(int filter)
    {
        this->filter = filter;
        this->filterChanged = true;
    }

    void Texture2D::SetAnisotropy(int anisotropy)
    {
        this->anisotropy = anisotropy;
        this->filterChanged = true;
    }

    void Texture2D::SetWrapMode(int wrapMode)
    {
        this->wrapMode = wrapMode;
        this->wrapChanged = true;
    }

    void Texture2D::OnAttachToFramebuffer(Framebuffer* framebuffer)
    {
        for (BraxCore::ListItem<Framebuffer*>* item = this->framebuffers.root; item != nullptr; item = item->next)
        {
            if (item->value == framebuffer)
                return;
        }
        this->framebuffers.Append(framebuffer);
    }
}
