/*
 * Turns left-button presses and releases into events on the topmost hovered element. Element event
 * handlers and the script server are told in a fixed order, the element's pushed style class is
 * switched on and off, and pushedElement holds the element between press and release. Every step
 * after a callback is guarded by a WatchedElement, because any callback may delete the element. A
 * press also starts dragging or resizing from the gripper flags that DetectGrippers set, and a
 * release clears all drag and resize state.
 */
#include <BraxGUI/Server.h>

#include "ElementHandlers.h"
#include "WatchedElement.h"

#include <BraxGUI/Element.h>

// The left button: press, release and the pushed element.
namespace BraxGUI
{
    void Server::HandleLeftPress(std::int32_t x, std::int32_t y)
    {
        Element* element = GetTopHoveredElement();
        if (element == nullptr)
            return;
        // Focus is dropped before any handler runs; an element with editable text gets it back
        // below, once it has been pushed.
        if (this->focusedElement != nullptr)
            FocusElement(nullptr);

        // Any handler may delete the element; from then on it is neither
        // pushed nor focused, and nothing more is done with it.
        WatchedElement watched(*this, element);
        ForEachHandler(element, [&](ElementEventHandler* handler) { handler->OnLMBDown(element, x, y); });
        if (watched.IsDeleted())
            return;
        this->scriptServer.OnLMBDown(element);
        if (watched.IsDeleted())
            return;

        // Set before OnPush runs; ReleasePushedElement later reads it and clears it.
        this->pushedElement = element;
        this->scriptServer.OnPush(element);
        if (watched.IsDeleted())
            return;
        element->styleStack.ActivateEventClass(StyleEvent_Pushed);
        ForEachHandler(element, [&](ElementEventHandler* handler) { handler->OnPush(element); });
        if (watched.IsDeleted())
            return;

        if (element->styleStack.resolved.editableText->value)
            FocusElement(element);
        // Relies on the gripper flags that DetectGrippers left for the element under the pointer.
        StartDragOrResize(*element, x, y);
        // The pointer position at the press, converted to the element's own coordinates.
        this->pushedMouseX = this->mouseX;
        this->pushedMouseY = this->mouseY;
        element->AbsoluteToRelative(this->pushedMouseX, this->pushedMouseY);
    }

    // The hovered element gets the button-up events even when it is not the pushed one, and the
    // pushed element is released in every case, even when nothing is hovered.
    void Server::HandleLeftRelease(std::int32_t x, std::int32_t y, bool pressIfHovered)
    {
        Element* hovered = GetTopHoveredElement();
        if (hovered != nullptr)
        {
            WatchedElement watched(*this, hovered);
            ForEachHandler(hovered, [&](ElementEventHandler* handler) { handler->OnLMBUp(hovered, x, y); });
            if (!watched.IsDeleted())
                this->scriptServer.OnLMBUp(hovered);
        }
        ReleasePushedElement(pressIfHovered);
    }

    void Server::ReleasePushedElement(bool pressIfHovered)
    {
        Element* pushed = this->pushedElement;
        // Cleared first: a handler that deletes the element must not release it again.
        this->pushedElement = nullptr;
        if (pushed != nullptr)
        {
            WatchedElement watched(*this, pushed);
            this->scriptServer.OnRelease(pushed);
            if (!watched.IsDeleted())
            {
                pushed->styleStack.DeactivateEventClass(StyleEvent_Pushed);
                ForEachHandler(pushed, [&](ElementEventHandler* handler) { handler->OnRelease(pushed); });
            }
            // A press counts only when pressIfHovered is set and the pointer is still over the
            // same element, so releasing over another element gives a release without a press.
            if (pressIfHovered && !watched.IsDeleted() && GetTopHoveredElement() == pushed)
            {
                this->scriptServer.OnPressed(pushed);
                if (!watched.IsDeleted())
                {
                    pushed->styleStack.DeactivateEventClass(StyleEvent_Pushed);
                    ForEachHandler(pushed, [&](ElementEventHandler* handler) { handler->OnPressed(pushed); });
                }
            }
        }

        // The hovered element's own style cursor is applied again, and the event handler is told
        // only when the number differs from currentCursor.
        Element* hovered = GetTopHoveredElement();
        if (hovered != nullptr)
        {
            std::int32_t cursor = GetCursorFromName(hovered->styleStack.resolved.cursor->text);
            if (cursor != this->currentCursor)
            {
                this->currentCursor = cursor;
                this->eventHandler->OnChangeCursor(cursor);
            }
        }
        this->isDragging = false;
        this->isResizing = false;
        this->resizeLeft = false;
        this->resizeRight = false;
        this->resizeTop = false;
        this->resizeBottom = false;
    }
}
