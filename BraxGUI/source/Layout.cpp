/*
 * Turns resolved style lengths into whole pixels, one axis at a time. The two static LayoutAxis
 * tables name, for width and for height, the style attributes and element fields each axis uses,
 * so ComputeStyleLength and its helpers are written once. A percentage resolves against a base
 * taken from the parent and may be rescaled among flexible siblings. An auto size adds padding and
 * borders to the children's extent or to the text rectangle, and other formats are truncated to
 * pixels. The Element methods at the end forward to these helpers or scan siblings for flow
 * elements.
 */
#include <BraxGUI/Layout.h>

#include "LayoutAxis.h"

#include <BraxGUI/Element.h>

#include <cmath>
#include <cstring>

namespace BraxGUI
{
    // Truncates toward zero, so 2.7 gives 2 and -2.7 gives -2; NaN, the only value unequal to
    // itself, gives 0.
    std::int32_t ToPixels(float value)
    {
        if (!(value == value))
            return 0;
        // 2147483520 is the largest float below 2^31, and the next float up would overflow the
        // cast, so values at or above it saturate.
        if (value >= 2147483520.0f)
            return INT32_MAX;
        if (value <= -2147483648.0f)
            return INT32_MIN;
        return static_cast<std::int32_t>(value);
    }

    // Saturates a 64-bit value to the int32 range instead of letting the cast wrap.
    std::int32_t ClampPixels(std::int64_t value)
    {
        if (value > INT32_MAX)
            return INT32_MAX;
        if (value < INT32_MIN)
            return INT32_MIN;
        return static_cast<std::int32_t>(value);
    }

    const LayoutAxis& LayoutAxis::Horizontal()
    {
        // Built once on first use. Align_Right is the far alignment here, and the final true marks
        // the axis as horizontal, which AnchoredFar and TextLength test.
        static const LayoutAxis axis{&ResolvedStyle::width,
                                     &ResolvedStyle::minWidth,
                                     &ResolvedStyle::maxWidth,
                                     &ResolvedStyle::paddingLeft,
                                     &ResolvedStyle::paddingRight,
                                     &ResolvedStyle::borderLeftWidth,
                                     &ResolvedStyle::borderRightWidth,
                                     &ResolvedStyle::marginLeft,
                                     &ResolvedStyle::marginRight,
                                     &ResolvedStyle::left,
                                     &ResolvedStyle::right,
                                     &ResolvedStyle::innerOffsetX,
                                     &ResolvedStyle::flexChildWidth,
                                     &ResolvedStyle::relativeWidthMode,
                                     &ResolvedStyle::horizontalAlign,
                                     Align_Right,
                                     Plane_Horizontal,
                                     &Element::width,
                                     &Element::minWidth,
                                     &Element::maxWidth,
                                     &Element::x,
                                     true};
        return axis;
    }

    const LayoutAxis& LayoutAxis::Vertical()
    {
        // Align_Bottom is this axis's far alignment, and the final false selects the vertical
        // branches.
        static const LayoutAxis axis{&ResolvedStyle::height,
                                     &ResolvedStyle::minHeight,
                                     &ResolvedStyle::maxHeight,
                                     &ResolvedStyle::paddingTop,
                                     &ResolvedStyle::paddingBottom,
                                     &ResolvedStyle::borderTopWidth,
                                     &ResolvedStyle::borderBottomWidth,
                                     &ResolvedStyle::marginTop,
                                     &ResolvedStyle::marginBottom,
                                     &ResolvedStyle::top,
                                     &ResolvedStyle::bottom,
                                     &ResolvedStyle::innerOffsetY,
                                     &ResolvedStyle::flexChildHeight,
                                     &ResolvedStyle::relativeHeightMode,
                                     &ResolvedStyle::verticalAlign,
                                     Align_Bottom,
                                     Plane_Vertical,
                                     &Element::height,
                                     &Element::minHeight,
                                     &Element::maxHeight,
                                     &Element::y,
                                     false};
        return axis;
    }

    std::int32_t LayoutAxis::PaddingBorderNear(const Element& element) const
    {
        return ToPixels(Get(element, this->paddingNear).value, Get(element, this->borderNear).value);
    }

    std::int32_t LayoutAxis::PaddingBorderFar(const Element& element) const
    {
        return ToPixels(Get(element, this->paddingFar).value, Get(element, this->borderFar).value);
    }

    std::int32_t LayoutAxis::Margins(const Element& element) const
    {
        return ToPixels(Get(element, this->marginFar).value, Get(element, this->marginNear).value);
    }

    bool LayoutAxis::AnchoredFar(const Element& element) const
    {
        return this->horizontal ? element.styleStack.anchoredRight : element.styleStack.anchoredBottom;
    }

    std::int32_t LayoutAxis::TextLength(const Element& element) const
    {
        const BraxType::TextManagerRect& rect = element.textManager.textRect;
        // The text rectangle's extent along this axis: right minus left, or bottom minus top.
        return this->horizontal ? rect.right - rect.left : rect.bottom - rect.top;
    }

    std::int32_t LayoutAxis::RelativeBase(const Element& element) const
    {
        // Needs a parent; ComputeStyleLength returns before calling this for an element without
        // one.
        const Element& parent = *element.parent;
        const char* mode = (element.styleStack.resolved.*this->relativeMode)->text;
        std::int32_t parentLength = parent.*this->length;
        // Take a parent 200 wide with borders of 2 and with PaddingBorderNear and PaddingBorderFar
        // each giving 12. Mode "outer" gives 200, "inner-border" gives 196 and any other mode
        // gives 176.
        if (std::strcmp(mode, "outer") == 0)
            return parentLength;
        if (std::strcmp(mode, "inner-border") == 0)
            return ToPixels(static_cast<float>(parentLength) - Get(parent, this->borderNear).value
                            - Get(parent, this->borderFar).value);
        return ClampPixels(std::int64_t{parentLength} - PaddingBorderFar(parent) - PaddingBorderNear(parent));
    }

    std::int32_t LayoutAxis::ChildrenLength(const Element& element) const
    {
        // Along the child plane the flow children add up; across it the
        // widest (or highest) one decides.
        bool along = element.styleStack.resolved.childPlane->value == this->flowPlane;
        std::int32_t result = 0;
        // An invisible element has no children's length.
        if (!element.IsVisible())
            return 0;
        for (const Element* child = element.firstChild; child != nullptr; child = child->nextSibling)
        {
            // Only visible children with auto positioning count.
            if (child->styleStack.resolved.positioning->value != Positioning_Auto
                || !child->styleStack.resolved.visible->value)
                continue;
            // Outer lengths of 60 and 90 give 150 along the child plane and 90 across it.
            std::int32_t outer = AddPixels(Margins(*child), child->*this->length);
            if (along)
                result = AddPixels(result, outer);
            else if (outer > result)
                result = outer;
        }
        return result;
    }

    namespace
    {
        // The fraction of the base that a percentage of the element comes to,
        // and the base it applies to, after the shares of flexible siblings.
        void ApplyFlexShare(const LayoutAxis& axis, const StyleAttribute_Number& value, const Element& element,
                            float& base, float& fraction)
        {
            const Element& parent = *element.parent;
            // Only auto-positioned children of a parent with the axis's flexChild flag are
            // rescaled; any other keeps value/100 of the base.
            if (!(parent.styleStack.resolved.*axis.flexChild)->value
                || element.styleStack.resolved.positioning->value != Positioning_Auto)
                return;
            // Across the child plane a flexible child takes the whole base, whatever its
            // percentage.
            if (parent.styleStack.resolved.childPlane->value != axis.flowPlane)
            {
                fraction = 1.0f;
                return;
            }
            float percentSum = 0.0f;
            std::int32_t fixed = 0;
            // For an invisible parent no sibling is counted, so percentSum stays 0 and the
            // fraction becomes 0.
            if (parent.IsVisible())
            {
                for (const Element* sibling = parent.firstChild; sibling != nullptr; sibling = sibling->nextSibling)
                {
                    const ResolvedStyle& style = sibling->styleStack.resolved;
                    if (style.positioning->value != Positioning_Auto || !style.visible->value)
                        continue;
                    const StyleAttribute_Number& size = *(style.*axis.size);
                    // The element's own percentage joins the sum, since the loop passes over it
                    // too.
                    if (size.format == Percent)
                        percentSum += size.value;
                    else
                        fixed = AddPixels(fixed, AddPixels(axis.Margins(*sibling), sibling->*axis.length));
                }
            }
            // Fixed siblings come off the base, and the percentages split the rest by their ratio.
            // With a base of 300, one fixed sibling 100 wide without margins and two siblings at
            // 20 percent, each gets 0.5 of 200, which is 100 pixels.
            base -= static_cast<float>(fixed);
            fraction = percentSum > 0.0f ? value.value / percentSum : 0.0f;
        }
    }

    std::int32_t ComputeStyleLength(const LayoutAxis& axis, const StyleAttribute_Number& value, const Element& element)
    {
        switch (value.format)
        {
        case Percent:
        {
            // Without a parent there is no base, so a percentage resolves to 0.
            if (element.parent == nullptr)
                return 0;
            float base = static_cast<float>(axis.RelativeBase(element));
            float fraction = value.value / 100.0f;
            ApplyFlexShare(axis, value, element, base, fraction);
            return ToPixels(fraction * base);
        }
        case Auto:
        {
            std::int32_t result = AddPixels(axis.PaddingBorderFar(element), axis.PaddingBorderNear(element));
            // Any child, even a hidden or non-auto-positioned one, makes the content the
            // children's length, and the text is then ignored.
            if (element.firstChild != nullptr)
                return AddPixels(result, axis.ChildrenLength(element));
            // Editable text is as high as its (possibly empty) line, however
            // narrow it is.
            bool hasText = element.textManager.HasContent()
                           || (!axis.horizontal && element.styleStack.resolved.editableText->value);
            if (hasText)
                return AddPixels(result, axis.TextLength(element));
            return result;
        }
        default:
            // A size in points is taken as that many pixels.
            return ToPixels(value.value);
        }
    }

    std::int32_t ComputeStyleWidth(const StyleAttribute_Number& value, const Element& element)
    {
        return ComputeStyleLength(LayoutAxis::Horizontal(), value, element);
    }

    std::int32_t ComputeStyleHeight(const StyleAttribute_Number& value, const Element& element)
    {
        return ComputeStyleLength(LayoutAxis::Vertical(), value, element);
    }

    std::int32_t Element::GetRelativeWidthBase() const
    {
        return LayoutAxis::Horizontal().RelativeBase(*this);
    }

    std::int32_t Element::GetRelativeHeightBase() const
    {
        return LayoutAxis::Vertical().RelativeBase(*this);
    }

    std::int32_t Element::GetChildrenWidth() const
    {
        return LayoutAxis::Horizontal().ChildrenLength(*this);
    }

    std::int32_t Element::GetChildrenHeight() const
    {
        return LayoutAxis::Vertical().ChildrenLength(*this);
    }

    Element* Element::GetFirstFlowChild() const
    {
        for (Element* child = this->firstChild; child != nullptr; child = child->nextSibling)
        {
            // Returns nullptr when no child is a flow element.
            if (child->IsFlowElement())
                return child;
        }
        return nullptr;
    }

    Element* GetPreviousFlowSibling(const Element& element)
    {
        // Scans backwards, so the nearest earlier flow sibling is found, or nullptr if there is
        // none.
        for (Element* sibling = element.prevSibling; sibling != nullptr; sibling = sibling->prevSibling)
        {
            if (sibling->IsFlowElement())
                return sibling;
        }
        return nullptr;
    }
}
