/*
 * Derives an element's on-screen state from its resolved style and its parent chain. Visibility,
 * enabled state, opacity and z-index are each decided by walking or recursing up through the
 * parents. Rectangles are built from the element's own x, y, width and height plus every
 * ancestor's offset. Visibility alone keeps state between calls: while the server's
 * layoutVisibility run number is nonzero, each answer is stamped on the element and reused for the
 * rest of that run.
 */
#include <BraxGUI/Element.h>

#include <BraxGUI/Layout.h>
#include <BraxGUI/Server.h>
#include <BraxGUI/StyleKeywords.h>

namespace BraxGUI
{
    // Pulls each edge of rect inside bounds, each axis on its own, so a rect wholly outside
    // collapses onto the nearer bound. Example: with bounds left 0 and right 100, a rect with left
    // 120 and right 150 gets both edges at 100, leaving zero width.
    void ClampRect(const Rect& bounds, Rect& rect)
    {
        auto clamp = [](std::int32_t& value, std::int32_t lower, std::int32_t upper) {
            if (value > upper)
                value = upper;
            if (value < lower)
                value = lower;
        };
        clamp(rect.left, bounds.left, bounds.right);
        clamp(rect.right, bounds.left, bounds.right);
        clamp(rect.top, bounds.top, bounds.bottom);
        clamp(rect.bottom, bounds.top, bounds.bottom);
    }

    bool Element::IsVisible() const
    {
        const std::uint64_t pass = this->server != nullptr ? this->server->layoutVisibility : 0;
        if (pass == 0)
        {
            // With a run number of zero nothing is cached, and an element is visible only if it
            // and every ancestor up to the root resolve visible.
            for (const Element* element = this; element != nullptr; element = element->parent)
            {
                if (!element->styleStack.resolved.visible->value)
                    return false;
            }
            return true;
        }
        // Up to the nearest ancestor known in the run; the elements up to the
        // highest hidden one on the way are hidden, those above it are as
        // that ancestor is.
        const Element* known = this;
        const Element* highestHidden = nullptr;
        // The climb stops at the first ancestor already stamped with this run, or past the root,
        // and highestHidden ends as the hidden element nearest that stop.
        for (; known != nullptr && known->visibilityPass != pass; known = known->parent)
        {
            if (!known->styleStack.resolved.visible->value)
                highestHidden = known;
        }
        const bool above = known == nullptr || known->visibleInPass;
        bool hidden = highestHidden != nullptr;
        // Example: this element is visible, its parent B hidden, B's parent C visible, and C's
        // parent already known visible. This element and B are stored hidden, hidden then clears,
        // and C is stored visible.
        for (const Element* element = this; element != known; element = element->parent)
        {
            element->visibilityPass = pass;
            element->visibleInPass = !hidden && above;
            if (element == highestHidden)
                hidden = false;
        }
        return this->visibleInPass;
    }

    bool Element::IsEnabled() const
    {
        // Recursion to the root means one disabled ancestor disables the whole subtree, whatever
        // the element's own value.
        if (this->parent != nullptr && !this->parent->IsEnabled())
            return false;
        return this->styleStack.resolved.enabled->value;
    }

    bool Element::IsFlowElement() const
    {
        return this->styleStack.resolved.positioning->value == Positioning_Auto && IsVisible();
    }

    float Element::GetOpacity() const
    {
        // The parent's opacity is computed, recursively through every compounding ancestor, only
        // when compoundOpacity is set.
        const bool compound = this->parent != nullptr && this->styleStack.resolved.compoundOpacity->value;
        return GetOpacityUnder(compound ? this->parent->GetOpacity() : 1.0f);
    }

    float Element::GetOpacityUnder(float parentOpacity) const
    {
        const StyleAttribute_Number& opacity = *this->styleStack.resolved.opacity;
        // Example: 50% under a parent at 0.8 gives 0.4; 150% with no compounding gives 1.5,
        // clamped to 1.
        float result = opacity.format == Percent ? opacity.value / 100.0f : opacity.value;
        if (this->parent != nullptr && this->styleStack.resolved.compoundOpacity->value)
            result *= parentOpacity;
        if (result > 1.0f)
            result = 1.0f;
        if (result < 0.0f)
            result = 0.0f;
        return result;
    }

    float Element::GetShadowOpacity() const
    {
        return GetShadowOpacityFrom(GetOpacity());
    }

    float Element::GetShadowOpacityFrom(float opacity) const
    {
        const StyleAttribute_Number& shadow = *this->styleStack.resolved.shadowOpacity;
        // The shadow factor is not clamped: opacity 0.4 with a shadow of 50% gives 0.2.
        return opacity * (shadow.format == Percent ? shadow.value / 100.0f : shadow.value);
    }

    std::int32_t Element::GetZIndex() const
    {
        // The nearest element in the chain whose zIndex is not Auto decides; when every one is
        // Auto the result is 0.
        for (const Element* element = this; element != nullptr; element = element->parent)
        {
            const StyleAttribute_Number& zIndex = *element->styleStack.resolved.zIndex;
            if (zIndex.format != Auto)
                return ToPixels(zIndex.value);
        }
        return 0;
    }

    std::int32_t Element::GetInnerWidth() const
    {
        const ResolvedStyle& style = this->styleStack.resolved;
        // The subtraction runs in 64 bits, so a large width or padding cannot overflow before
        // ClampPixels gets the value. Padding and border wider than the element leave zero or
        // less, which UpdateTextContainer guards against.
        return ClampPixels(std::int64_t{this->width} - ToPixels(style.paddingRight->value, style.borderRightWidth->value)
                           - ToPixels(style.paddingLeft->value, style.borderLeftWidth->value));
    }

    std::int32_t Element::GetInnerHeight() const
    {
        const ResolvedStyle& style = this->styleStack.resolved;
        return ClampPixels(std::int64_t{this->height}
                           - ToPixels(style.paddingBottom->value, style.borderBottomWidth->value)
                           - ToPixels(style.paddingTop->value, style.borderTopWidth->value));
    }

    Rect Element::GetAbsoluteRect() const
    {
        Rect rect{this->x, this->y, 0, 0};
        if (this->parent != nullptr)
        {
            Rect parentRect = this->parent->GetAbsoluteRect();
            rect.left = AddPixels(rect.left, parentRect.left);
            rect.top = AddPixels(rect.top, parentRect.top);
        }
        rect.right = AddPixels(rect.left, this->width);
        rect.bottom = AddPixels(rect.top, this->height);
        return rect;
    }

    void Element::AbsoluteToRelative(std::int32_t& x, std::int32_t& y) const
    {
        std::int64_t left = this->x;
        std::int64_t top = this->y;
        if (this->parent != nullptr)
        {
            Rect parentRect = this->parent->GetAbsoluteRect();
            left += parentRect.left;
            top += parentRect.top;
        }
        // Example: with the parent's absolute rect starting at (100, 50) and this element at x 10,
        // y 5, the point (120, 60) becomes (10, 5), relative to this element's own top-left
        // corner.
        x = ClampPixels(x - left);
        y = ClampPixels(y - top);
    }

    void Element::GetClippedRect(std::int32_t originX, std::int32_t originY, const Rect& parentClip, Rect& absolute,
                                 Rect& clipped, Rect& childrenClip) const
    {
        const ResolvedStyle& style = this->styleStack.resolved;
        std::int32_t positioning = style.positioning->value;
        // originX and originY are the parent's absolute top-left, supplied by the caller; every
        // positioning other than Absolute is placed from them.
        if (positioning == Positioning_Absolute)
        {
            // Absolute places are viewport pixels whatever the parent.
            absolute = Rect{this->x, this->y, AddPixels(this->x, this->width), AddPixels(this->y, this->height)};
        }
        else
        {
            std::int32_t left = AddPixels(originX, this->x);
            std::int32_t top = AddPixels(originY, this->y);
            absolute = Rect{left, top, AddPixels(left, this->width), AddPixels(top, this->height)};
        }
        clipped = absolute;
        childrenClip = absolute;
        // A positioned element is not clipped by its parent.
        if (positioning == Positioning_Auto)
        {
            // Only flow elements, those with positioning Auto, are cut to parentClip; their
            // children's clip is then cut to that clipped box before the padding and border inset.
            ClampRect(parentClip, clipped);
            ClampRect(clipped, childrenClip);
        }
        childrenClip.left = ClampPixels(std::int64_t{childrenClip.left}
                                        + ToPixels(style.paddingLeft->value, style.borderLeftWidth->value));
        childrenClip.right = ClampPixels(std::int64_t{childrenClip.right}
                                         - ToPixels(style.paddingRight->value, style.borderRightWidth->value));
        childrenClip.top = ClampPixels(std::int64_t{childrenClip.top}
                                       + ToPixels(style.paddingTop->value, style.borderTopWidth->value));
        childrenClip.bottom = ClampPixels(std::int64_t{childrenClip.bottom}
                                          - ToPixels(style.paddingBottom->value, style.borderBottomWidth->value));
    }
}
