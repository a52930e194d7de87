/*
 * Hit testing and hover tracking. GetElementUnderPoint walks the positioned elements layer by
 * layer, from the last layer and last-appended element down, and HitTestElementUnder descends
 * through each one's non-positioned children. UpdateMouse turns the hit into the hovered chain
 * (the element plus its ancestors) and sends enter and leave notifications for the difference from
 * the previous chain. It then updates the pushed element, the move dispatch, grippers, dragging,
 * resizing and the cursor, and marks hover valid until something resets hoverValid.
 */
#include <BraxGUI/Server.h>

#include "ElementHandlers.h"

#include <BraxGUI/Element.h>
#include <BraxGUI/ElementEventHandler.h>
#include <BraxGUI/StyleKeywords.h>

namespace BraxGUI
{
    namespace
    {
        // This is a linear scan; the hovered chains are only as long as the element's ancestry.
        bool Contains(const BraxCore::List<Element*>& list, const Element* element)
        {
            for (const BraxCore::ListItem<Element*>* item = list.root; item != nullptr; item = item->next)
            {
                if (item->value == element)
                    return true;
            }
            return false;
        }

        Rect GetParentRect(const Element* element)
        {
            // An element without a parent gets a zero rect as both its origin and its clip.
            return element->parent != nullptr ? element->parent->GetAbsoluteRect() : Rect{0, 0, 0, 0};
        }
    }

    void Server::UpdateMouse()
    {
        if (this->hoverValid)
            return;

        Element* element = GetElementUnderPoint(this->mouseX, this->mouseY);
        // A disabled element under the pointer counts as nothing hovered, so it gets no enter
        // events and supplies no cursor from its style.
        if (element != nullptr && !element->IsEnabled())
            element = nullptr;

        std::int32_t cursor = this->currentCursor;
        BraxCore::List<Element*> hovered;
        if (element != nullptr)
        {
            hovered.Append(element);
            element->GetAncestors(hovered);
            // While resizing, the cursor keeps its current shape.
            if (!this->isResizing)
                cursor = GetCursorFromName(element->styleStack.resolved.cursor->text);
        }

        // Taken out of the server first: a handler that deletes an element
        // takes it out of hoveredElements, which must not be the list walked.
        BraxCore::List<Element*> previous = std::move(this->hoveredElements);
        for (BraxCore::ListItem<Element*>* item = hovered.root; item != nullptr; item = item->next)
        {
            Element* entered = item->value;
            // Enter notifications go to each element new to the chain, skipping any element the
            // garbage collector has marked.
            if (Contains(previous, entered) || this->garbageCollector.IsMarked(entered))
                continue;
            this->scriptServer.OnMouseEnter(entered);
            entered->styleStack.ActivateEventClass(StyleEvent_Hovered);
            ForEachHandler(entered, [&](ElementEventHandler* handler) { handler->OnMouseEnter(entered); });
        }
        for (BraxCore::ListItem<Element*>* item = previous.root; item != nullptr; item = item->next)
        {
            Element* left = item->value;
            if (Contains(hovered, left) || this->garbageCollector.IsMarked(left))
                continue;
            this->scriptServer.OnMouseLeave(left);
            left->styleStack.DeactivateEventClass(StyleEvent_Hovered);
            ForEachHandler(left, [&](ElementEventHandler* handler) { handler->OnMouseLeave(left); });
        }

        // The handlers above may have deleted elements of the new list; none
        // of them may stay hovered.
        for (BraxCore::ListItem<Element*>* item = hovered.root; item != nullptr;)
        {
            BraxCore::ListItem<Element*>* next = item->next;
            if (this->garbageCollector.IsMarked(item->value))
            {
                // If the hit element itself was removed, no move event or gripper check uses it.
                if (item->value == element)
                    element = nullptr;
                delete hovered.Remove(item);
            }
            item = next;
        }
        this->hoveredElements = std::move(hovered);

        if (this->pushedElement != nullptr)
        {
            // The pushed element loses its Pushed look while the pointer is off it, and
            // pushedMouseX/Y track the pointer in its coordinates either way.
            if (this->pushedElement != element)
                this->pushedElement->styleStack.DeactivateEventClass(StyleEvent_Pushed);
            this->pushedMouseX = this->mouseX;
            this->pushedMouseY = this->mouseY;
            this->pushedElement->AbsoluteToRelative(this->pushedMouseX, this->pushedMouseY);
        }

        // Only the top element gets the move, in its own coordinates, and only when the pointer
        // moved since the last update.
        if (this->mouseMoved && element != nullptr)
        {
            std::int32_t x = this->mouseX;
            std::int32_t y = this->mouseY;
            element->AbsoluteToRelative(x, y);
            ForEachHandler(element, [&](ElementEventHandler* handler) { handler->OnMouseMove(element, x, y); });
            this->scriptServer.OnMouseMove(element, x, y);
            // A move handler may delete the element as well.
            if (this->garbageCollector.IsMarked(element))
                element = nullptr;
        }

        if (this->pushedElement == nullptr)
        {
            // Gripper detection and its cursor apply only while no element is pushed.
            DetectGrippers(element);
            cursor = GetGripperCursor(cursor);
        }
        if (this->isDragging)
            UpdateDragging();
        if (this->isResizing)
            UpdateResizing();

        // The event handler is notified only when the cursor actually changes.
        if (cursor != this->currentCursor)
        {
            this->currentCursor = cursor;
            this->eventHandler->OnChangeCursor(cursor);
        }
        this->hoverValid = true;
        this->mouseMoved = false;
    }

    Element* Server::GetElementUnderPoint(std::int32_t x, std::int32_t y) const
    {
        // Later layers and later-appended elements are tried first, and the first hit wins; if
        // nothing is hit the result is null.
        for (std::uint32_t index = this->layers.count; index-- > 0;)
        {
            const LayerList* layer = this->layers.buffer[index]->value;
            for (const BraxCore::ListItem<Element*>* item = layer->last; item != nullptr; item = item->prev)
            {
                Rect parentRect = GetParentRect(item->value);
                Element* hit = HitTestElement(x, y, item->value, parentRect, parentRect);
                if (hit != nullptr)
                    return hit;
            }
        }
        return nullptr;
    }

    Element* Server::HitTestElement(std::int32_t x, std::int32_t y, Element* element, const Rect& parentRect,
                                    const Rect& parentClip) const
    {
        // An element inside a hidden parent cannot be hit.
        if (element->parent != nullptr && !element->parent->IsVisible())
            return nullptr;
        return HitTestElementUnder(x, y, element, parentRect, parentClip);
    }

    Element* Server::HitTestElementUnder(std::int32_t x, std::int32_t y, Element* element, const Rect& parentRect,
                                         const Rect& parentClip) const
    {
        const ResolvedStyle& style = element->styleStack.resolved;
        if (!style.visible->value)
            return nullptr;

        Rect absolute;
        Rect visible;
        Rect childrenClip;
        element->GetClippedRect(parentRect.left, parentRect.top, parentClip, absolute, visible, childrenClip);
        // Bounds are half-open, so an x equal to visible.right misses.
        if (x < visible.left || x >= visible.right || y < visible.top || y >= visible.bottom)
            return nullptr;

        // Later children lie on top of earlier ones.
        Element* found = nullptr;
        for (Element* child = element->firstChild; child != nullptr; child = child->nextSibling)
        {
            // Positioned children are skipped here because they have their own layer entries and
            // are tested from GetElementUnderPoint.
            if (child->styleStack.resolved.positioning->value != Positioning_Auto)
                continue;
            Element* hit = HitTestElementUnder(x, y, child, absolute, childrenClip);
            if (hit != nullptr)
                found = hit;
        }
        if (found != nullptr)
            return found;
        // A mouse-transparent element passes hits through, while its children can still be hit.
        return style.transparentMouseInput->value ? nullptr : element;
    }
}
