#pragma once

#include <BraxCore/Vector.h>
#include <BraxImage/ImageFormat.h>
#include <BraxImage/Mipmap.h>

#include <cstdint>

namespace BraxImage
{
    class Loader;

    // An image as a chain of mipmap levels: level 0 the full image, each further
    // level half the size of the one before, down to 1 x 1. The levels come from
    // memory (SetData) or from a file through a loader, which fills them on demand
    // and reloads them when the file changes. Owners such as a texture follow every
    // level change through the notifications.
    class Image
    {
    public:
        // Number of levels of a full chain for the larger side: floor(log2(size)) + 1,
        // and 1 for sizes 0 and 1.
        static uint32_t GetMipmapCount(uint32_t size);

        Image();
        // One function of the application hears of every image before it is
        // destroyed, on the thread that destroys it, so that what it made from
        // an image (a texture) does not outlive it. Null for none.
        using DeletionObserver = void (*)(Image* image);
        static void SetDeletionObserver(DeletionObserver observer);

        // Reads only the file's description; LoadMipmaps reads the pixels. The
        // image stays empty when no loader can be made for the file.
        explicit Image(const char* fileName);
        virtual ~Image();

        Image(const Image&) = delete;
        Image& operator=(const Image&) = delete;

        // After a level's pixels or size changed.
        virtual void OnMipmapChanged(uint32_t index);
        // A hook for owners that add levels of their own; the image never calls it.
        virtual void OnMipmapAdded(int32_t index);
        // Before a level is dropped.
        virtual void OnMipmapDeleted(uint32_t index);
        // After the image's file changed and its description was read again.
        virtual void OnReload();

        // Rebuilds the levels from the loader's description, without pixels.
        bool LoadInfo();

        // Fills the levels stored in the file that have no pixels yet, reloading
        // everything first when the file changed. False only without a loader.
        bool LoadMipmaps();

        // Makes the image memory-backed: level 0 gets a copy of the pixels (rows
        // reversed when the image is flipped; null data gives a level without
        // pixels) and the other levels of the chain are empty.
        bool SetData(uint32_t width, uint32_t height, ImageFormat format, const void* data);

        // Fills every empty level from the one before it with the 2 x 2 box filter.
        bool GenerateMipmaps();

        Mipmap& GetMipmap(uint32_t index);
        const Mipmap& GetMipmap(uint32_t index) const;

        uint32_t GetWidth() const;
        uint32_t GetHeight() const;

        // The first non-empty level and the end of the unbroken run of non-empty
        // levels from there; false (and both 0) when every level is empty.
        bool GetValidMipmapRange(uint32_t& first, uint32_t& last) const;

        // Turns every level's pixels upside down and makes later loads do the same.
        void Flip();

        // Drops every level (highest first, with OnMipmapDeleted) and makes count
        // empty levels.
        void ResetMipmaps(uint32_t count);

        ImageFormat format;
        BraxCore::Vector<Mipmap> mipmaps;
        Loader* loader;     // owned; null for images set from memory
        bool flipped;       // rows are stored bottom-up

    private:
        bool MakeMipmapFrom(const Mipmap& source, Mipmap& target);
    };
}
