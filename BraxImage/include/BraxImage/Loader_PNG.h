#pragma once

#include <BraxImage/Loader.h>

#include <cstddef>
#include <cstdint>

namespace BraxImage
{
    class PNGReader;

    // PNG files through libpng, delivered as 8-bit R8, RGB8 or RGBA8 whatever
    // their stored layout; one stored level.
    class Loader_PNG : public Loader
    {
    public:
        // The largest level the loader allocates. Sizes come from the file, and a
        // header may claim any size up to a million pixels each way.
        static constexpr size_t MaximumDataSize = size_t(1) << 31;

        explicit Loader_PNG(const char* fileName);

        bool Open() override;
        void GetImageInfo(ImageFileInfo& target) override;
        bool LoadMipmap(uint32_t index, Mipmap& level) override;
        bool HasFileChanged() override;
        void SetFlip(bool value) override;

        bool flip;
        ImageFileInfo info;

    private:
        // Reads up to the image data; posts why a PNG file cannot be read.
        bool ReadHeader(PNGReader& reader, const char* operation, size_t& dataSize);
    };
}
