#pragma once

#include <BraxGUI/Rect.h>
#include <BraxGUI/StyleStack.h>

#include <cstdint>

namespace BraxImage
{
    class Image;
}

namespace BraxGUI
{
    // Where a background image's quad goes and which part of the image it shows.
    struct BackgroundPlacement
    {
        std::int32_t left;
        std::int32_t top;
        std::int32_t right;
        std::int32_t bottom;
        float uLeft;
        float uRight;
        float vTop;
        float vBottom;
    };

    // Places the image in the border-inner box by the element's repeat and
    // align attributes. False when the image is repeated along an axis on
    // which it or the box has no size to repeat by: nothing is drawn then.
    bool PlaceBackgroundImage(const BraxImage::Image& image, const ResolvedStyle& style, const Rect& inner,
                              BackgroundPlacement& placement);
}
