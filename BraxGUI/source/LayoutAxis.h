#pragma once

#include <BraxGUI/Element.h>
#include <BraxGUI/StyleKeywords.h>
#include <BraxGUI/StyleStack.h>

#include <cstdint>

namespace BraxGUI
{
    // One direction of the layout. Width and x, height and y follow the same
    // rules with their own attributes, so each rule is written once against
    // an axis: near is left or top, far is right or bottom.
    struct LayoutAxis
    {
        using NumberField = const StyleAttribute_Number* ResolvedStyle::*;

        NumberField size;
        NumberField minSize;
        NumberField maxSize;
        NumberField paddingNear;
        NumberField paddingFar;
        NumberField borderNear;
        NumberField borderFar;
        NumberField marginNear;
        NumberField marginFar;
        NumberField offsetNear;
        NumberField offsetFar;
        NumberField innerOffset;
        const StyleAttribute_Bool* ResolvedStyle::*flexChild;
        const StyleAttribute_String* ResolvedStyle::*relativeMode;
        const StyleAttribute_Enum* ResolvedStyle::*align;
        std::int32_t farAlign;
        // The child plane along which flow children follow each other on this axis.
        std::int32_t flowPlane;
        std::int32_t Element::*length;
        std::int32_t Element::*minLength;
        std::int32_t Element::*maxLength;
        std::int32_t Element::*position;
        bool horizontal;

        static const LayoutAxis& Horizontal();
        static const LayoutAxis& Vertical();

        const StyleAttribute_Number& Get(const Element& element, NumberField field) const
        {
            return *(element.styleStack.resolved.*field);
        }
        // (int)(padding + border) on one side.
        std::int32_t PaddingBorderNear(const Element& element) const;
        std::int32_t PaddingBorderFar(const Element& element) const;
        // (int)(far margin + near margin), the outer space a flow child takes.
        std::int32_t Margins(const Element& element) const;
        bool AnchoredFar(const Element& element) const;
        std::int32_t RelativeBase(const Element& element) const;
        std::int32_t ChildrenLength(const Element& element) const;
        // The extent of the element's laid-out text.
        std::int32_t TextLength(const Element& element) const;
    };

    std::int32_t ComputeStyleLength(const LayoutAxis& axis, const StyleAttribute_Number& value, const Element& element);
}
