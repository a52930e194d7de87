#pragma once

#include <BraxImage/ImageFileInfo.h>
#include <BraxImage/Mipmap.h>

#include <cstdint>

namespace BraxImage
{
    // Reads one image file, found by its absolute path. A loader keeps neither
    // pixels nor an open file between calls: each call opens the file, reads what
    // it needs and closes it again.
    class Loader
    {
    public:
        // A new, opened loader chosen by the name's extension, or null (the reason
        // goes to the image library's log). The caller owns the loader.
        static Loader* Create(const char* fileName, bool flip);

        explicit Loader(const char* fileName);
        virtual ~Loader();

        Loader(const Loader&) = delete;
        Loader& operator=(const Loader&) = delete;

        // Reads the file's description; false when the file is missing or not of
        // this loader's kind.
        virtual bool Open() = 0;
        // The description read by the last successful Open.
        virtual void GetImageInfo(ImageFileInfo& target) = 0;
        // Decodes one stored level into the given level, replacing its pixels.
        virtual bool LoadMipmap(uint32_t index, Mipmap& level) = 0;
        // The file's modification time differs from the one Open read.
        virtual bool HasFileChanged() = 0;
        // Rows are delivered bottom-up (true) or top-down (false) from now on.
        virtual void SetFlip(bool value) = 0;

        char* absolutePath;     // malloc'd
    };
}
