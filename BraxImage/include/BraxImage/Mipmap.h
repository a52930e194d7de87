#pragma once

#include <BraxImage/ImageFormat.h>

#include <cstddef>
#include <cstdint>

namespace BraxImage
{
    // One level of an image. The pixels are tightly packed rows of
    // width x bytes-per-pixel bytes, malloc'd and owned by the level. A level may
    // have a size and no pixels: a render target, or pixels not loaded yet.
    struct Mipmap
    {
        ImageFormat format;
        uint32_t width;
        uint32_t height;
        uint8_t* data;

        Mipmap();
        // Copies duplicate the pixels; when there is no memory for the copy the
        // copy keeps the size and has no pixels.
        Mipmap(const Mipmap& other);
        Mipmap& operator=(const Mipmap& other);
        ~Mipmap();

        bool IsEmpty() const { return this->width == 0 || this->height == 0; }

        void FreeData();

        // width x height x bytes per pixel; false when that does not fit in a size_t.
        bool GetDataSize(size_t& size) const;
        static bool GetDataSize(ImageFormat format, uint32_t width, uint32_t height, size_t& size);
    };
}
