/*
 * Keeps an image as a chain of mipmap levels, filled either from a file through a Loader or from
 * the caller's pixels through SetData. LoadInfo sizes the chain from the file's description,
 * giving a size only to level 0. LoadMipmaps then pulls pixels from the loader, and
 * GenerateMipmaps builds the remaining levels by box filtering each from the one above. Level
 * changes are reported through OnMipmapChanged, OnMipmapDeleted and OnReload, which do nothing
 * here, and a process-wide observer is told of each destruction. The flipped flag keeps rows from
 * SetData, Flip and the loader in one orientation.
 */
#include <BraxImage/Image.h>

#include <atomic>

#include "BoxFilter.h"

#include <BraxCore/ErrorHandler.h>
#include <BraxImage/ImageFileInfo.h>
#include <BraxImage/Loader.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace BraxImage
{
    // Counts halvings down to 1, plus the full-size level: size 5 goes 5, 2, 1 for 3 levels, and a
    // size of 0 or 1 gives 1.
    uint32_t Image::GetMipmapCount(uint32_t size)
    {
        uint32_t count = 1;
        while (size > 1)
        {
            size /= 2;
            ++count;
        }
        return count;
    }

    Image::Image() : format(ImageFormat_None), mipmaps(1), loader(nullptr), flipped(false)
    {
    }

    // Create may return null; LoadInfo then does nothing, and the image keeps one empty level.
    Image::Image(const char* fileName) : Image()
    {
        this->loader = Loader::Create(fileName, false);
        LoadInfo();
    }

    namespace
    {
        // Atomic, so one thread may set the observer while another destroys images.
        std::atomic<Image::DeletionObserver> deletionObserver{nullptr};
    }

    void Image::SetDeletionObserver(DeletionObserver observer)
    {
        deletionObserver = observer;
    }

    Image::~Image()
    {
        // The observer sees the image before its levels are freed.
        if (DeletionObserver observer = deletionObserver.load())
            observer(this);
        this->format = ImageFormat_None;
        ResetMipmaps(0);
        delete this->loader;
    }

    void Image::OnMipmapChanged(uint32_t)
    {
    }

    void Image::OnMipmapAdded(int32_t)
    {
    }

    void Image::OnMipmapDeleted(uint32_t)
    {
    }

    void Image::OnReload()
    {
    }

    bool Image::LoadInfo()
    {
        if (this->loader == nullptr)
            return false;
        ImageFileInfo info;
        this->loader->GetImageInfo(info);
        // Rebuilding the chain drops any pixels already held. Only level 0 takes the file's size;
        // the rest stay empty for GenerateMipmaps to fill.
        ResetMipmaps(GetMipmapCount(std::max(info.width, info.height)));
        Mipmap& level = this->mipmaps[0u];
        level.format = info.format;
        level.width = info.width;
        level.height = info.height;
        this->format = info.format;
        return true;
    }

    bool Image::LoadMipmaps()
    {
        if (this->loader == nullptr)
            return false;
        for (;;)
        {
            // Checked on every pass, so a file that changes while its levels load rebuilds the
            // chain, and loading starts again from the new file.
            if (this->loader->HasFileChanged() && this->loader->Open() && LoadInfo())
                OnReload();
            ImageFileInfo info;
            this->loader->GetImageInfo(info);
            // The file's own levels, highest first; levels beyond the chain do not exist here.
            int64_t index = std::min<int64_t>(info.mipmapCount, this->mipmaps.count) - 1;
            // Skips levels that already have pixels, so each pass loads one missing level and the
            // loop ends once none is left. With a PNG loader, which reports one level, index
            // starts at 0 and the second pass returns.
            while (index >= 0 && this->mipmaps[static_cast<uint32_t>(index)].data != nullptr)
                --index;
            if (index < 0)
                return true;
            const uint32_t levelIndex = static_cast<uint32_t>(index);
            // A failed load ends the loop without an error; the level stays without pixels.
            if (!this->loader->LoadMipmap(levelIndex, this->mipmaps[levelIndex]))
                return true;
            OnMipmapChanged(levelIndex);
        }
    }

    bool Image::SetData(uint32_t width, uint32_t height, ImageFormat format, const void* data)
    {
        this->format = ImageFormat_None;
        ResetMipmaps(0);
        delete this->loader;
        this->loader = nullptr;
        // Only the case where both sizes are zero is refused, and the image is then left emptied
        // and without a loader.
        if (width == 0 && height == 0)
            return false;

        size_t dataSize = 0;
        if (!Mipmap::GetDataSize(format, width, height, dataSize))
        {
            BraxCore::PostError("Image::SetData() - Image too large: %u x %u pixels.", width, height);
            return false;
        }
        uint8_t* copy = nullptr;
        if (data != nullptr && dataSize > 0)
        {
            copy = static_cast<uint8_t*>(std::malloc(dataSize));
            if (copy == nullptr)
            {
                BraxCore::PostError("Image::SetData() - Out of memory for %zu bytes.", dataSize);
                return false;
            }
            const uint8_t* source = static_cast<const uint8_t*>(data);
            // Rows are packed, so one row is the total size divided by the height.
            const size_t rowSize = dataSize / height;
            for (uint32_t row = 0; row < height; ++row)
            {
                // A flipped image stores rows reversed to match Flip: with height 3, source rows
                // 0, 1, 2 land at rows 2, 1, 0.
                const uint32_t target = this->flipped ? height - 1 - row : row;
                std::memcpy(copy + target * rowSize, source + row * rowSize, rowSize);
            }
        }

        ResetMipmaps(GetMipmapCount(std::max(width, height)));
        Mipmap& level = this->mipmaps[0u];
        level.format = format;
        level.width = width;
        level.height = height;
        // Null data leaves level 0 with a size but no pixels, and GenerateMipmaps carries that
        // down as levels without pixels.
        level.data = copy;
        OnMipmapChanged(0);
        this->format = format;
        return true;
    }

    bool Image::MakeMipmapFrom(const Mipmap& source, Mipmap& target)
    {
        target.FreeData();
        target.format = source.format;
        target.width = BoxFilter::HalfSize(source.width);
        target.height = BoxFilter::HalfSize(source.height);
        // A level without pixels (a render target) gives levels without pixels.
        if (source.data == nullptr)
            return true;
        size_t dataSize = 0;
        target.GetDataSize(dataSize);
        // Apply writes every byte for a filtered format. For other formats it writes nothing, so
        // calloc leaves those levels zero-filled.
        if (BoxFilter::IsFiltered(target.format))
            target.data = static_cast<uint8_t*>(std::malloc(dataSize));
        else
            target.data = static_cast<uint8_t*>(std::calloc(dataSize, 1));
        if (target.data == nullptr)
        {
            BraxCore::PostError("Image::GenerateMipmaps() - Out of memory for %zu bytes.", dataSize);
            return false;
        }
        BoxFilter::Apply(source.format, source.data, source.width, source.height, target.data);
        return true;
    }

    bool Image::GenerateMipmaps()
    {
        if (this->mipmaps.count == 0 || this->mipmaps[0u].IsEmpty())
            return false;
        for (uint32_t index = 1; index < this->mipmaps.count; ++index)
        {
            Mipmap& level = this->mipmaps[index];
            // Levels that already have a size are kept, loaded ones included. Each new level is
            // built from the one above it, so they must be filled in this order.
            if (!level.IsEmpty())
                continue;
            if (!MakeMipmapFrom(this->mipmaps[index - 1], level))
                return false;
            OnMipmapChanged(index);
        }
        return true;
    }

    Mipmap& Image::GetMipmap(uint32_t index)
    {
        BRAXCORE_ASSERT(index < this->mipmaps.count);
        return this->mipmaps.buffer[index];
    }

    const Mipmap& Image::GetMipmap(uint32_t index) const
    {
        BRAXCORE_ASSERT(index < this->mipmaps.count);
        return this->mipmaps.buffer[index];
    }

    uint32_t Image::GetWidth() const
    {
        if (this->mipmaps.count == 0 || this->mipmaps[0u].IsEmpty())
            return 0;
        return this->mipmaps[0u].width;
    }

    uint32_t Image::GetHeight() const
    {
        if (this->mipmaps.count == 0 || this->mipmaps[0u].IsEmpty())
            return 0;
        return this->mipmaps[0u].height;
    }

    bool Image::GetValidMipmapRange(uint32_t& first, uint32_t& last) const
    {
        first = 0;
        last = 0;
        uint32_t index = 0;
        // Finds the first run of consecutive non-empty levels: with levels empty, 4 x 4, 2 x 2,
        // empty, the range is 1 to 2.
        while (index < this->mipmaps.count && this->mipmaps[index].IsEmpty())
            ++index;
        if (index == this->mipmaps.count)
            return false;
        first = index;
        while (index + 1 < this->mipmaps.count && !this->mipmaps[index + 1].IsEmpty())
            ++index;
        last = index;
        return true;
    }

    void Image::Flip()
    {
        for (uint32_t index = 0; index < this->mipmaps.count; ++index)
        {
            Mipmap& level = this->mipmaps[index];
            size_t dataSize = 0;
            if (level.data == nullptr || !level.GetDataSize(dataSize) || dataSize == 0)
                continue;
            const size_t rowSize = dataSize / level.height;
            // Swaps pairs of rows from the outside in; the middle row of an odd height stays in
            // place.
            for (uint32_t row = 0; row < level.height / 2; ++row)
            {
                uint8_t* top = level.data + row * rowSize;
                uint8_t* bottom = level.data + (level.height - 1 - row) * rowSize;
                std::swap_ranges(top, top + rowSize, bottom);
            }
            OnMipmapChanged(index);
        }
        this->flipped = !this->flipped;
        // The loader delivers later levels in the new orientation, so they match the ones already
        // flipped.
        if (this->loader != nullptr)
            this->loader->SetFlip(this->flipped);
    }

    void Image::ResetMipmaps(uint32_t count)
    {
        // Listeners hear of every level, last one first, before the storage is released.
        for (uint32_t index = this->mipmaps.count; index > 0; --index)
            OnMipmapDeleted(index - 1);
        // Destroying the levels frees their pixels; Resize value-initialises the new ones.
        this->mipmaps.Resize(0);
        this->mipmaps.Resize(count);
    }
}
