/*
 * Holds one level of an image: its format, its size and a pixel buffer it owns, allocated with
 * std::malloc and released by FreeData. Copying a level goes through CopyPixels, which gets the
 * byte count from GetDataSize and duplicates the buffer. Assignment builds the new copy before
 * releasing the old buffer. GetDataSize computes rows times height, and refuses a product that
 * would not fit in size_t.
 */
#include <BraxImage/Mipmap.h>

#include <cstdlib>
#include <cstring>

namespace BraxImage
{
    namespace
    {
        // Returns a duplicate the caller owns and frees with std::free. It returns null for a
        // level without pixels, one whose size overflows or is zero, or when malloc fails.
        uint8_t* CopyPixels(const Mipmap& level)
        {
            size_t size = 0;
            if (level.data == nullptr || !level.GetDataSize(size) || size == 0)
                return nullptr;
            uint8_t* copy = static_cast<uint8_t*>(std::malloc(size));
            if (copy != nullptr)
                std::memcpy(copy, level.data, size);
            return copy;
        }
    }

    Mipmap::Mipmap() : format(ImageFormat_None), width(0), height(0), data(nullptr)
    {
    }

    Mipmap::Mipmap(const Mipmap& other)
        : format(other.format), width(other.width), height(other.height), data(CopyPixels(other))
    {
    }

    Mipmap& Mipmap::operator=(const Mipmap& other)
    {
        if (this != &other)
        {
            uint8_t* copy = CopyPixels(other);
            FreeData();
            this->format = other.format;
            this->width = other.width;
            this->height = other.height;
            this->data = copy;
        }
        return *this;
    }

    Mipmap::~Mipmap()
    {
        FreeData();
    }

    void Mipmap::FreeData()
    {
        std::free(this->data);
        this->data = nullptr;
    }

    bool Mipmap::GetDataSize(size_t& size) const
    {
        return GetDataSize(this->format, this->width, this->height, size);
    }

    bool Mipmap::GetDataSize(ImageFormat format, uint32_t width, uint32_t height, size_t& size)
    {
        size_t rowSize = static_cast<size_t>(width) * GetBytesPerPixel(format);
        // The product rowSize * height exceeds SIZE_MAX exactly when rowSize > SIZE_MAX / height.
        // A height of 0 skips the division and gives size 0 with true. Example: a row of 16 bytes
        // and a height of 4 give 64.
        if (height != 0 && rowSize > SIZE_MAX / height)
        {
            size = 0;
            return false;
        }
        size = rowSize * height;
        return true;
    }
}
