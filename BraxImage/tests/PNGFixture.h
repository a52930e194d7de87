#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Small PNG files written by the tests themselves with libpng's write API.
namespace PNGFixture
{
    struct Description
    {
        uint32_t width;
        uint32_t height;
        int colourType;             // PNG_COLOR_TYPE_...
        int bitDepth;               // 1, 2, 4, 8 or 16
        bool interlaced;
        std::vector<uint8_t> rows;  // packed rows as stored in the file, big-endian samples
        std::vector<uint8_t> palette;       // RGB triples, for palette images
        std::vector<uint8_t> transparency;  // tRNS alpha per palette entry
    };

    // An 8-bit file of 1 (grey), 3 (RGB) or 4 (RGBA) channels holding the given rows.
    Description EightBit(uint32_t width, uint32_t height, int channels, const std::vector<uint8_t>& rows);

    bool Write(const std::string& path, const Description& description);

    // An RGBA file claiming the given size that ends just inside its first image data chunk.
    bool WriteHeaderOnly(const std::string& path, uint32_t width, uint32_t height);

    bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
    std::vector<uint8_t> ReadBytes(const std::string& path);
}
