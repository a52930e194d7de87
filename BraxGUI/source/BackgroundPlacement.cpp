#include "BackgroundPlacement.h"

#include <BraxImage/Image.h>

#include <BraxGUI/Layout.h>

#include <BraxCore/Strings.h>

namespace BraxGUI
{
    namespace
    {
        bool Is(const StyleAttribute_String* value, const char* text)
        {
            return BraxCore::Strings::Compare(value->text, -1, text, -1) == 0;
        }

        // One axis: the start and end edges, and the texture coordinates at
        // the start edge (u left, v top) and at the end edge.
        struct AxisPlacement
        {
            std::int32_t start;
            std::int32_t end;
            float atStart;
            float atEnd;
        };

        // start and end name the box's edges; startAlign names the alignment
        // that puts the image at the start edge, endAlign at the end edge.
        // Texture coordinates run from start to end along u, and against the
        // axis along v (v grows upward), which the caller handles.
        bool PlaceAxis(std::int32_t boxStart, std::int32_t boxEnd, std::uint32_t imageSize,
                       const StyleAttribute_String* repeat, const StyleAttribute_String* align, const char* startAlign,
                       const char* endAlign, bool vertical, AxisPlacement& axis)
        {
            const std::int64_t boxSize = std::int64_t{boxEnd} - boxStart;
            if (Is(repeat, "stretch"))
            {
                axis = {boxStart, boxEnd, vertical ? 1.0f : 0.0f, vertical ? 0.0f : 1.0f};
                return true;
            }
            if (Is(repeat, "repeat"))
            {
                // A repeat needs an image size to divide by and a box that is not inverted.
                if (imageSize == 0 || boxSize < 0)
                    return false;
                const float size = static_cast<float>(imageSize);
                const float ratio = static_cast<float>(boxSize) / size;
                const std::uint32_t whole = static_cast<std::uint32_t>(boxSize) / imageSize;
                const float rest = static_cast<float>(static_cast<std::int64_t>(boxSize)
                                                      - static_cast<std::int64_t>(imageSize) * whole) / size;
                if (!vertical)
                {
                    if (Is(align, startAlign))
                        axis = {boxStart, boxEnd, 0.0f, ratio};
                    else if (Is(align, endAlign))
                        axis = {boxStart, boxEnd, -rest, static_cast<float>(whole)};
                    else
                        axis = {boxStart, boxEnd, 0.5f - ratio / 2.0f + 0.5f / size, 0.5f + ratio / 2.0f + 0.5f / size};
                }
                else
                {
                    if (Is(align, startAlign))
                        axis = {boxStart, boxEnd, static_cast<float>(whole), -rest};
                    else if (Is(align, endAlign))
                        axis = {boxStart, boxEnd, ratio, 0.0f};
                    else
                        axis = {boxStart, boxEnd, 0.5f + ratio / 2.0f + 0.5f / size, 0.5f - ratio / 2.0f + 0.5f / size};
                }
                return true;
            }

            const std::int64_t extent = imageSize;
            std::int64_t start = 0;
            if (Is(align, startAlign))
                start = boxStart;
            else if (Is(align, endAlign))
                start = boxEnd - extent;
            else
                start = boxStart + boxSize / 2 - static_cast<std::int64_t>(imageSize / 2);
            axis = {ClampPixels(start), ClampPixels(start + extent), vertical ? 1.0f : 0.0f,
                    vertical ? 0.0f : 1.0f};
            return true;
        }
    }

    bool PlaceBackgroundImage(const BraxImage::Image& image, const ResolvedStyle& style, const Rect& inner,
                              BackgroundPlacement& placement)
    {
        AxisPlacement horizontal;
        AxisPlacement vertical;
        if (!PlaceAxis(inner.left, inner.right, image.GetWidth(), style.backgroundRepeatX, style.backgroundAlignX,
                       "left", "right", false, horizontal))
            return false;
        if (!PlaceAxis(inner.top, inner.bottom, image.GetHeight(), style.backgroundRepeatY, style.backgroundAlignY,
                       "top", "bottom", true, vertical))
            return false;
        placement = BackgroundPlacement{horizontal.start, vertical.start, horizontal.end, vertical.end,
                                        horizontal.atStart, horizontal.atEnd, vertical.atStart, vertical.atEnd};
        return true;
    }
}
