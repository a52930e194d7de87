/*
 * Carries out the queued validation commands for one element: its width and height, its position,
 * its text layout and its font. Each layout helper takes a LayoutAxis, whose member pointers pick
 * the horizontal or the vertical fields and style attributes, so one routine serves both axes.
 * UpdateLength clamps the styled size between the styled minimum and maximum and tells the server
 * only when the length changes. The position command picks flow, relative or absolute placement
 * from the resolved positioning, and each placement does its sums in 64 bits before ClampPixels
 * narrows the result.
 */
#include <BraxGUI/ValidateCommand.h>

#include "LayoutAxis.h"

#include <BraxGUI/Element.h>
#include <BraxGUI/Layout.h>
#include <BraxGUI/Server.h>

namespace BraxGUI
{
    namespace
    {
        void UpdateLength(const LayoutAxis& axis, Element& element)
        {
            std::int32_t old = element.*axis.length;
            std::int32_t length = ComputeStyleLength(axis, axis.Get(element, axis.size), element);
            // Without a styled minimum or maximum the bounds are 0 and the computed length itself,
            // so the clamp below leaves the length as it is.
            element.*axis.minLength = 0;
            element.*axis.maxLength = length;
            const StyleAttribute_Number& minimum = axis.Get(element, axis.minSize);
            const StyleAttribute_Number& maximum = axis.Get(element, axis.maxSize);
            // Example: size 40px, minimum 150px, maximum 100px: 40 is not above 100, so the
            // minimum applies and the length becomes 150.
            if (minimum.format != Auto)
                element.*axis.minLength = ComputeStyleLength(axis, minimum, element);
            if (maximum.format != Auto)
                element.*axis.maxLength = ComputeStyleLength(axis, maximum, element);
            // The maximum wins over a larger minimum only for sizes above it.
            if (length > element.*axis.maxLength)
                length = element.*axis.maxLength;
            else if (length < element.*axis.minLength)
                length = element.*axis.minLength;
            // An unchanged length returns before OnSize, so running the command again without a
            // style change notifies nothing.
            if (length == old)
                return;
            element.*axis.length = length;
            element.server->OnSize(element);
        }

        // Follows the previous flow sibling along the child plane, or starts
        // where the parent's alignment puts the whole row; across the plane
        // each child is aligned on its own. Centring uses the parent's full
        // length, padding and border included.
        void PlaceInFlow(const LayoutAxis& axis, Element& element)
        {
            const Element& parent = *element.parent;
            // Lengths are widened to 64 bits so the sums and differences below cannot overflow
            // before ClampPixels narrows them.
            std::int64_t parentLength = parent.*axis.length;
            std::int64_t ownLength = element.*axis.length;
            std::int32_t align = (parent.styleStack.resolved.*axis.align)->value;
            std::int64_t innerOffset = ToPixels(axis.Get(parent, axis.innerOffset).value);
            std::int64_t position;
            if (parent.styleStack.resolved.childPlane->value == axis.flowPlane)
            {
                const Element* previous = GetPreviousFlowSibling(element);
                if (previous != nullptr)
                {
                    // The predecessor's position holds the inner offset
                    // already: adding it again would spread the row by one
                    // offset per child.
                    innerOffset = 0;
                    // Example: a predecessor at 30 with length 40 and far margin 5 puts this
                    // element at 75, before its own near margin is added below.
                    position = std::int64_t{previous->*axis.position} + previous->*axis.length
                               + ToPixels(axis.Get(*previous, axis.marginFar).value);
                }
                else if (align == axis.farAlign)
                {
                    // Example: parent length 200, far padding and border 10 and children's length
                    // 60 give 130, so the children end at the inner far edge.
                    position = parentLength - axis.PaddingBorderFar(parent) - axis.ChildrenLength(parent);
                }
                else if (align == Align_Center)
                {
                    // Example: parent length 200 and children's length 60 give 70.
                    position = (parentLength - axis.ChildrenLength(parent)) / 2;
                }
                else
                {
                    position = axis.PaddingBorderNear(parent);
                }
                position += ToPixels(axis.Get(element, axis.marginNear).value);
            }
            else
            {
                // Across the plane only this element's own margins and length count; centring
                // takes, for a parent length of 200, margins 10 and own length 50, (200 - 10 - 50)
                // / 2 = 70.
                if (align == axis.farAlign)
                    position = parentLength - axis.PaddingBorderFar(parent)
                               - ToPixels(axis.Get(element, axis.marginFar).value) - ownLength;
                else if (align == Align_Center)
                    position = (parentLength - axis.Margins(element) - ownLength) / 2;
                else
                    position = std::int64_t{axis.PaddingBorderNear(parent)}
                               + ToPixels(axis.Get(element, axis.marginNear).value);
            }
            // The inner offset is still added to the first flow child and to every child placed
            // across the plane.
            element.*axis.position = ClampPixels(position + innerOffset);
        }

        std::int64_t RelativeOffset(const LayoutAxis& axis, const StyleAttribute_Number& value, const Element& element)
        {
            // A percentage is taken of the axis's relative base: 25% of a base of 400 passes 100
            // to ToPixels.
            if (value.format == Percent)
                return ToPixels(static_cast<float>(axis.RelativeBase(element)) * value.value / 100.0f);
            return ToPixels(value.value);
        }

        // A far-anchored element measures from the parent's far edge, and its
        // far offset is added: a positive "right" moves it further right.
        void PlaceRelative(const LayoutAxis& axis, Element& element)
        {
            const Element& parent = *element.parent;
            std::int64_t parentLength = parent.*axis.length;
            std::int32_t origin = element.styleStack.resolved.positionOrigin->value;
            std::int64_t position;
            if (axis.AnchoredFar(element))
            {
                // With an explicit size the far edge lines up with the parent's far edge: parent
                // 200 and own length 50 give 150.
                if (axis.Get(element, axis.size).format != Auto)
                {
                    position = parentLength - element.*axis.length;
                }
                else
                {
                    // With an automatic size, the element's text length or its children's length,
                    // plus its own padding and border on both sides, is measured back from the
                    // parent's far edge.
                    std::int64_t content = element.textManager.HasContent() ? axis.TextLength(element)
                                                                             : axis.ChildrenLength(element);
                    position = parentLength - axis.PaddingBorderFar(element) - axis.PaddingBorderNear(element) - content;
                }
                position += RelativeOffset(axis, axis.Get(element, axis.offsetFar), element);
                // Origin_InnerBorder moves the far edge in by the parent's far border,
                // Origin_Inner by its far padding and border; any other origin keeps the parent's
                // outer edge.
                if (origin == Origin_InnerBorder)
                    position -= ToPixels(axis.Get(parent, axis.borderFar).value);
                else if (origin == Origin_Inner)
                    position -= axis.PaddingBorderFar(parent);
            }
            else
            {
                // A near-anchored element starts from its near offset and is moved inward by the
                // parent's near border or near padding and border, as the origin asks.
                position = RelativeOffset(axis, axis.Get(element, axis.offsetNear), element);
                if (origin == Origin_InnerBorder)
                    position += ToPixels(axis.Get(parent, axis.borderNear).value);
                else if (origin == Origin_Inner)
                    position += axis.PaddingBorderNear(parent);
            }
            element.*axis.position = ClampPixels(position);
        }

        // Offsets against the viewport. A far-anchored element without a
        // parent measures from the viewport's far edge.
        void PlaceAbsolute(const LayoutAxis& axis, Element& element)
        {
            const Server& server = *element.server;
            // Percentages here take the viewport's length on this axis, never the parent's.
            std::uint32_t viewportLength = axis.horizontal ? server.viewportWidth : server.viewportHeight;
            auto offset = [&](const StyleAttribute_Number& value) -> std::int64_t {
                if (value.format == Percent)
                    return ToPixels(static_cast<float>(viewportLength) * value.value / 100.0f);
                return ToPixels(value.value);
            };
            if (axis.AnchoredFar(element))
            {
                // Example: without a parent, a viewport width of 800, a width of 50 and a right
                // offset of 10px give 800 - 50 + 10 = 760.
                std::int64_t parentLength =
                    element.parent != nullptr ? std::int64_t{element.parent->*axis.length} : std::int64_t{viewportLength};
                element.*axis.position =
                    ClampPixels(parentLength - element.*axis.length + offset(axis.Get(element, axis.offsetFar)));
            }
            else
            {
                element.*axis.position = ClampPixels(offset(axis.Get(element, axis.offsetNear)));
            }
        }
    }

    void ValidateCommand_UpdateWidth::Execute()
    {
        UpdateLength(LayoutAxis::Horizontal(), *this->element);
    }

    void ValidateCommand_UpdateHeight::Execute()
    {
        UpdateLength(LayoutAxis::Vertical(), *this->element);
    }

    void ValidateCommand_UpdatePosition::Execute()
    {
        Element& element = *this->element;
        // Flow and relative placement measure against the parent, so a root with either
        // positioning keeps its position; absolute placement also works without a parent, and any
        // other value leaves the position untouched.
        switch (element.styleStack.resolved.positioning->value)
        {
        case Positioning_Auto:
            if (element.parent == nullptr)
                return;
            PlaceInFlow(LayoutAxis::Horizontal(), element);
            PlaceInFlow(LayoutAxis::Vertical(), element);
            return;
        case Positioning_Relative:
            if (element.parent == nullptr)
                return;
            PlaceRelative(LayoutAxis::Horizontal(), element);
            PlaceRelative(LayoutAxis::Vertical(), element);
            return;
        case Positioning_Absolute:
            PlaceAbsolute(LayoutAxis::Horizontal(), element);
            PlaceAbsolute(LayoutAxis::Vertical(), element);
            return;
        default:
            return;
        }
    }

    void ValidateCommand_Text::Execute()
    {
        Element& element = *this->element;
        // The text container is updated first, and the container offsets are copied from the
        // resolved inner offsets before the text rect, the cursor, the alignment and the rendering
        // information are updated in turn.
        element.UpdateTextContainer();
        element.textManager.containerOffsetX = ToPixels(element.styleStack.resolved.innerOffsetX->value);
        element.textManager.containerOffsetY = ToPixels(element.styleStack.resolved.innerOffsetY->value);
        element.textManager.UpdateTextRect();
        element.textManager.UpdateCursorPosition();
        element.UpdateTextAlignment();
        element.UpdateTextRenderingInfo();
    }

    void ValidateCommand_Font::Execute()
    {
        Element& element = *this->element;
        // The old font and whether a reference to it was held are read before UpdateElementFont
        // replaces defaultFont; the old font is retired only when it had been held, so an
        // element's first font retires nothing.
        BraxType::Font* previous = element.textManager.defaultFont;
        bool heldPrevious = element.holdsFontReference;
        element.server->UpdateElementFont(element);
        element.holdsFontReference = true;
        if (heldPrevious)
            element.RetireFont(previous);
    }
}
