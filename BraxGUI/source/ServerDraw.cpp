/*
 * Builds the render command list for the buffer chosen by rcBufferIndex. Draw clears that list and
 * walks every layer's root elements. For each visible element, DrawElementUnder pushes an optional
 * shadow, a scissor for the element's visible part, an OnDraw command, background colour and
 * image, the four borders, text and the text cursor, in that order. It then recurses into
 * auto-positioned children with their clip and the combined opacity. Commands are taken from
 * caches indexed by the same buffer number as the list.
 */
#include <BraxGUI/Server.h>

#include "BackgroundPlacement.h"

#include <BraxGUI/Element.h>
#include <BraxGUI/Layout.h>
#include <BraxGUI/StyleKeywords.h>

#include <BraxImage/Image.h>

#include <BraxCore/Strings.h>

namespace BraxGUI
{
    namespace
    {
        // Style values may lie far beyond any screen: every sum is held in
        // range as the layout holds its own.
        std::int32_t Truncate(float value)
        {
            return ToPixels(value);
        }

        std::int32_t Sum(std::int32_t first, std::int32_t second, std::int32_t third = 0)
        {
            // Adding in 64 bits before ClampPixels keeps an oversized style value from wrapping
            // the int32 sum.
            return ClampPixels(std::int64_t{first} + second + third);
        }

        std::int32_t Difference(std::int32_t first, std::int32_t second)
        {
            return ClampPixels(std::int64_t{first} - second);
        }

        bool IsEmpty(const Rect& rect)
        {
            // A zero or inverted width or height counts as empty.
            return rect.right <= rect.left || rect.bottom <= rect.top;
        }

        void SetColour(RCDrawQuad& quad, const StyleAttribute_Colour& colour)
        {
            quad.r = colour.r;
            quad.g = colour.g;
            quad.b = colour.b;
            quad.a = colour.a;
        }

        void SetRect(RCDrawQuad& quad, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
        {
            quad.left = left;
            quad.top = top;
            quad.right = right;
            quad.bottom = bottom;
        }
    }

    void Server::Draw()
    {
        BraxCore::Vector<RC*>& list = this->rcLists[this->rcBufferIndex];
        // The current buffer's list starts empty each time, and everything is pushed again.
        list.Clear();
        for (std::uint32_t index = 0; index < this->layers.count; ++index)
        {
            const LayerList* layer = this->layers.buffer[index]->value;
            for (const BraxCore::ListItem<Element*>* item = layer->root; item != nullptr; item = item->next)
            {
                Element* element = item->value;
                // A root without a parent gets an all-zero rect as both its origin and its clip.
                Rect parentRect = element->parent != nullptr ? element->parent->GetAbsoluteRect() : Rect{0, 0, 0, 0};
                DrawElement(element, parentRect, parentRect);
            }
        }
    }

    void Server::DrawElement(Element* element, const Rect& parentRect, const Rect& parentClip)
    {
        Element* parent = element->parent;
        // An invisible parent hides the whole subtree; a root starts at opacity 1.
        if (parent != nullptr && !parent->IsVisible())
            return;
        DrawElementUnder(element, parentRect, parentClip, parent != nullptr ? parent->GetOpacity() : 1.0f);
    }

    void Server::DrawElementUnder(Element* element, const Rect& parentRect, const Rect& parentClip, float parentOpacity)
    {
        const std::int32_t index = this->rcBufferIndex;
        BraxCore::Vector<RC*>& list = this->rcLists[index];
        const ResolvedStyle& style = element->styleStack.resolved;
        if (!style.visible->value)
            return;

        Rect rect;
        Rect visible;
        Rect childrenClip;
        // GetClippedRect yields the element's full rect, its visible part and the clip for its
        // children; when nothing is visible, the children are skipped as well.
        element->GetClippedRect(parentRect.left, parentRect.top, parentClip, rect, visible, childrenClip);
        if (IsEmpty(visible))
            return;

        const std::int32_t borderLeft = Truncate(style.borderLeftWidth->value);
        const std::int32_t borderTop = Truncate(style.borderTopWidth->value);
        const std::int32_t borderRight = Truncate(style.borderRightWidth->value);
        const std::int32_t borderBottom = Truncate(style.borderBottomWidth->value);
        // The element's rect less its borders; the background colour and image go here.
        const Rect inner{Sum(rect.left, borderLeft), Sum(rect.top, borderTop), Difference(rect.right, borderRight),
                         Difference(rect.bottom, borderBottom)};
        const float opacity = element->GetOpacityUnder(parentOpacity);

        if (style.enableShadow->value)
        {
            RCSetScissorRect* scissor = this->scissorRectCaches[index].Acquire();
            // An auto-positioned element's shadow is clipped like its parent's content; a
            // positioned one gets the viewport size for its right and bottom.
            if (style.positioning->value == Positioning_Auto)
            {
                scissor->left = parentClip.left;
                scissor->top = parentClip.top;
                scissor->right = parentClip.right;
                scissor->bottom = parentClip.bottom;
            }
            else
            {
                scissor->right = static_cast<std::int32_t>(this->viewportWidth);
                scissor->bottom = static_cast<std::int32_t>(this->viewportHeight);
            }
            list.PushBack(scissor);

            RCDrawShadow* shadow = this->shadowCaches[index].Acquire();
            shadow->opacity = element->GetShadowOpacityFrom(opacity);
            shadow->r = style.shadowColour->r;
            shadow->g = style.shadowColour->g;
            shadow->b = style.shadowColour->b;
            shadow->a = style.shadowColour->a;
            const std::int32_t offsetX = Truncate(style.shadowOffsetX->value);
            const std::int32_t offsetY = Truncate(style.shadowOffsetY->value);
            // The outer rect is the element rect shifted by the offset and grown by half the
            // extrusion on each side, and the inner rect is that less the blur. Left 100, right
            // 200, offset 5, extrusion 10 and blur 3 give outer 100 to 210 and inner 103 to 207.
            shadow->outerLeft = Sum(rect.left, offsetX, Truncate(-0.5f * style.shadowExtrusionX->value));
            shadow->outerRight = Sum(rect.right, offsetX, Truncate(0.5f * style.shadowExtrusionX->value));
            shadow->outerTop = Sum(rect.top, offsetY, Truncate(-0.5f * style.shadowExtrusionY->value));
            shadow->outerBottom = Sum(rect.bottom, offsetY, Truncate(0.5f * style.shadowExtrusionY->value));
            const std::int32_t blur = Truncate(style.shadowBlurRadius->value);
            shadow->innerLeft = Sum(shadow->outerLeft, blur);
            shadow->innerTop = Sum(shadow->outerTop, blur);
            shadow->innerRight = Difference(shadow->outerRight, blur);
            shadow->innerBottom = Difference(shadow->outerBottom, blur);
            list.PushBack(shadow);
        }

        // Everything after the shadow is clipped to the element's visible part.
        RCSetScissorRect* elementScissor = this->scissorRectCaches[index].Acquire();
        elementScissor->left = visible.left;
        elementScissor->top = visible.top;
        elementScissor->right = visible.right;
        elementScissor->bottom = visible.bottom;
        list.PushBack(elementScissor);

        // Pushed before the background, borders and text of the element.
        RCOnDraw* onDraw = this->onDrawCaches[index].Acquire();
        onDraw->element = element;
        list.PushBack(onDraw);

        if (!style.backgroundColour->none)
        {
            RCDrawQuad* quad = this->quadCaches[index].Acquire();
            SetRect(*quad, inner.left, inner.top, inner.right, inner.bottom);
            SetColour(*quad, *style.backgroundColour);
            quad->opacity = opacity;
            list.PushBack(quad);
        }

        const StyleAttribute_String& imageName = *style.backgroundImage;
        // An image is drawn only for a set, non-empty name other than none, and only when the
        // image is found and PlaceBackgroundImage accepts a placement.
        if (imageName.isSet && imageName.length > 0 && BraxCore::Strings::Compare(imageName.text, -1, "none", -1) != 0)
        {
            BraxImage::Image* image = AcquireImage(imageName.text);
            BackgroundPlacement placement;
            if (image != nullptr && PlaceBackgroundImage(*image, style, inner, placement))
            {
                RCDrawQuad* quad = this->quadCaches[index].Acquire();
                SetRect(*quad, placement.left, placement.top, placement.right, placement.bottom);
                quad->uLeft = placement.uLeft;
                quad->uRight = placement.uRight;
                quad->vTop = placement.vTop;
                quad->vBottom = placement.vBottom;
                SetColour(*quad, *style.backgroundImageColour);
                quad->opacity = opacity;
                quad->image = image;
                list.PushBack(quad);
            }
        }

        // Each corner belongs to one border, turning like a pinwheel.
        struct Border
        {
            std::int32_t width;
            const StyleAttribute_Colour* colour;
            Rect rect;
        };
        // For a rect 0,0,100,50 with all borders 2, this gives left 0,2,2,50, bottom 2,48,100,50,
        // right 98,0,100,48 and top 0,0,98,2: no overlap, and each corner is covered once.
        const Border borders[] = {
            {borderLeft, style.borderLeftColour, {rect.left, Sum(rect.top, borderTop), Sum(rect.left, borderLeft), rect.bottom}},
            {borderBottom, style.borderBottomColour,
             {Sum(rect.left, borderLeft), Difference(rect.bottom, borderBottom), rect.right, rect.bottom}},
            {borderRight, style.borderRightColour,
             {Difference(rect.right, borderRight), rect.top, rect.right, Difference(rect.bottom, borderBottom)}},
            {borderTop, style.borderTopColour, {rect.left, rect.top, Difference(rect.right, borderRight), Sum(rect.top, borderTop)}},
        };
        for (const Border& border : borders)
        {
            // A zero or negative border draws nothing.
            if (border.width <= 0)
                continue;
            RCDrawQuad* quad = this->quadCaches[index].Acquire();
            SetRect(*quad, border.rect.left, border.rect.top, border.rect.right, border.rect.bottom);
            SetColour(*quad, *border.colour);
            quad->opacity = opacity;
            list.PushBack(quad);
        }

        // Text starts at the content corner, the rect offset by padding and border, and carries
        // the children's clip as its own scissor.
        if (element->textManager.HasContent() && element->textRenderingInfo != nullptr && !IsEmpty(childrenClip))
        {
            RCDrawText* text = this->textCaches[index].Acquire();
            text->renderingInfo = element->textRenderingInfo;
            text->x = static_cast<float>(Sum(rect.left, ToPixels(style.paddingLeft->value, style.borderLeftWidth->value)));
            text->y = static_cast<float>(Sum(rect.top, ToPixels(style.paddingTop->value, style.borderTopWidth->value)));
            text->scissorLeft = childrenClip.left;
            text->scissorTop = childrenClip.top;
            text->scissorRight = childrenClip.right;
            text->scissorBottom = childrenClip.bottom;
            text->r = style.textColour->r;
            text->g = style.textColour->g;
            text->b = style.textColour->b;
            text->a = style.textColour->a;
            text->opacity = opacity;
            list.PushBack(text);
        }

        if (this->textCursor.owner == element && this->textCursor.visible)
        {
            // The other list may be executing its own cursor quad right now.
            RCDrawQuad& quad = this->textCursor.quads[index];
            // Cursor coordinates are relative to the element's top left.
            quad.left = Sum(rect.left, this->textCursor.x);
            quad.top = Sum(rect.top, this->textCursor.y);
            quad.right = Sum(quad.left, this->textCursor.width);
            quad.bottom = Sum(quad.top, this->textCursor.height);
            SetColour(quad, *style.textCursorColour);
            // The element scissor is pushed again, so the cursor is clipped to the element's
            // visible part.
            list.PushBack(elementScissor);
            list.PushBack(&quad);
        }

        for (Element* child = element->firstChild; child != nullptr; child = child->nextSibling)
        {
            // Only auto-positioned children are drawn here, inside this element's rect and clip
            // and with its combined opacity; other children are not drawn by this loop.
            if (child->styleStack.resolved.positioning->value == Positioning_Auto)
                DrawElementUnder(child, rect, childrenClip, opacity);
        }
    }
}
