#pragma once

#include <BraxGUI/StyleAttributeValues.h>

#include <cstdint>

namespace BraxGUI
{
    class Element;

    // A size in pixels for the value of the element's "width" ("min-width",
    // "max-width"): pixels and points alike, a percentage of the parent (or a
    // share among flexible siblings), or auto from padding, border and the
    // children or the text.
    std::int32_t ComputeStyleWidth(const StyleAttribute_Number& value, const Element& element);
    std::int32_t ComputeStyleHeight(const StyleAttribute_Number& value, const Element& element);

    // Float to whole pixels, toward zero. Style values are finite but may be
    // far beyond any screen, so the result is held inside the 32-bit range.
    std::int32_t ToPixels(float value);
    // A pair of style values (padding plus border, two margins) is added
    // before it is truncated, never truncated one by one.
    inline std::int32_t ToPixels(float first, float second) { return ToPixels(first + second); }
    // Sums and differences of pixels are taken in 64 bits and held inside
    // the 32-bit range, so that extreme style values cannot overflow.
    std::int32_t ClampPixels(std::int64_t value);
    inline std::int32_t AddPixels(std::int32_t first, std::int32_t second)
    {
        return ClampPixels(static_cast<std::int64_t>(first) + second);
    }
}
