#pragma once

#include <BraxCore/FileInfo.h>
#include <BraxImage/ImageFormat.h>

#include <cstdint>

namespace BraxImage
{
    // A file's description together with the image it holds.
    class ImageFileInfo : public BraxCore::IO::FileInfo
    {
    public:
        ImageFileInfo();
        ImageFileInfo(const ImageFileInfo& other);
        ImageFileInfo& operator=(const ImageFileInfo& other);

        ImageFormat format;
        uint32_t width;
        uint32_t height;
        int32_t mipmapCount;    // levels stored in the file
    };
}
