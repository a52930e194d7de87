#pragma once

#include <BraxCore/List.h>
#include <BraxCore/Vector.h>
#include <BraxImage/Image.h>

#include <cstdint>

namespace BraxEngine
{
    class Framebuffer;

    // The renderer's record of a texture's GL name; only the renderer reads or
    // writes it.
    struct TextureRecord;

    // Texture filters and wrap modes as the fields hold them.
    enum TextureFilter : int
    {
        TextureFilter_Nearest = 1,
        TextureFilter_Linear = 2,   // any other value acts as nearest
    };

    enum TextureWrapMode : int
    {
        TextureWrapMode_Repeat = 0, // also any value outside this list
        TextureWrapMode_Clamp = 1,
        TextureWrapMode_ClampToEdge = 2,
    };

    // An image that remembers what changed since the renderer last uploaded it.
    // Its rows are stored bottom row first, as GL reads them: every constructor
    // flips the image before any data arrive.
    class Texture2D : public BraxImage::Image
    {
    public:
        Texture2D();
        // Data may be null: a render target whose level 0 has a size and no pixels.
        Texture2D(uint32_t width, uint32_t height, BraxImage::ImageFormat format, const void* data);
        // Every level the file provides, the missing ones generated.
        explicit Texture2D(const char* fileName);
        // Leaves every framebuffer it is attached to and hands its GL texture to
        // the renderer's deletion list.
        ~Texture2D() override;

        void OnMipmapChanged(uint32_t index) override;
        void OnMipmapAdded(int32_t index) override;
        void OnMipmapDeleted(uint32_t index) override;

        void SetFilter(int filter);
        void SetAnisotropy(int anisotropy);
        void SetWrapMode(int wrapMode);

        // Records the framebuffer once, so that deleting the texture can empty
        // its slot there.
        void OnAttachToFramebuffer(Framebuffer* framebuffer);

        int filter;
        int anisotropy;
        int wrapMode;
        BraxCore::List<Framebuffer*> framebuffers;
        TextureRecord* rendererData;
        int referenceCount;         // kept by Texture2DLibrary
        bool filterChanged;
        bool wrapChanged;
        bool dataChanged;
        BraxCore::Vector<uint32_t> changedLevels;   // each index once
    };
}
