/*
 * Copies and assigns an image file's description field by field, handing the base FileInfo part to
 * its own copy constructor and assignment first. A new description has no format, zero size and
 * zero stored levels.
 */
#include <BraxImage/ImageFileInfo.h>

namespace BraxImage
{
    ImageFileInfo::ImageFileInfo() : format(ImageFormat_None), width(0), height(0), mipmapCount(0)
    {
    }

    ImageFileInfo::ImageFileInfo(const ImageFileInfo& other)
        : FileInfo(other), format(other.format), width(other.width), height(other.height),
          mipmapCount(other.mipmapCount)
    {
    }

    ImageFileInfo& ImageFileInfo::operator=(const ImageFileInfo& other)
    {
        FileInfo::operator=(other);
        this->format = other.format;
        this->width = other.width;
        this->height = other.height;
        this->mipmapCount = other.mipmapCount;
        return *this;
    }
}
