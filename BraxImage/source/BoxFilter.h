#pragma once

#include <BraxImage/ImageFormat.h>

#include <cstdint>

namespace BraxImage
{
    namespace BoxFilter
    {
        // Size of the level made from a source of the given size: integer halves, at least 1.
        uint32_t HalfSize(uint32_t size);

        // Whether Apply can compute pixels of this format.
        bool IsFiltered(ImageFormat format);

        // Writes the half-size level of a tightly packed source into target, which has
        // room for HalfSize(sourceWidth) x HalfSize(sourceHeight) pixels. Each target
        // pixel is the mean of the 2 x 2 source pixels it covers; an odd last column or
        // row is left out. A source one pixel wide or high repeats its one column or
        // row in place of the missing one, so nothing outside the source is read.
        // Returns false, writing nothing, for a format that IsFiltered rejects.
        bool Apply(ImageFormat format, const uint8_t* source, uint32_t sourceWidth, uint32_t sourceHeight,
                   uint8_t* target);
    }
}
