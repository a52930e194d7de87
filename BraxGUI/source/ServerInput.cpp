/*
 * Turns platform input into ServerEvent records posted under eventLock, then drains and dispatches
 * them in HandleEvents. The event fields are reused per type: a holds the button (1 left, 2 right,
 * 3 middle), the key, the wheel delta, the width or the x; b and c hold the position or the
 * height. Mouse moves only record the position and invalidate hover, and UpdateMouse rebuilds the
 * hover set before a button is dispatched. Most events go first to the element's handlers through
 * ForEachHandler and then to scriptServer; KeyDown and left-button events are passed to
 * HandleKeyDown and HandleLeftPress/Release instead.
 */
#include <BraxGUI/Server.h>

#include "ElementHandlers.h"

#include <BraxGUI/Element.h>

// Posting input (main thread, under the event lock) and taking it off the
// queue again in HandleEvents.
namespace BraxGUI
{
    void Server::PostEvent(const ServerEvent& event)
    {
        // The lock is held across Push so that it cannot interleave with HandleEvents, which holds
        // the same lock while popping.
        this->eventLock.Lock();
        this->eventQueue.Push(event);
        this->eventLock.Unlock();
    }

    void Server::OnMouseMove(std::int32_t x, std::int32_t y)
    {
        PostEvent({nullptr, ServerEvent_MouseMove, x, y, 0});
    }

    void Server::OnMouseWheel(std::int32_t delta, std::int32_t x, std::int32_t y)
    {
        PostEvent({nullptr, ServerEvent_MouseWheel, delta, x, y});
    }

    // Button events carry the last handled pointer position; HandleEvent replaces it with the
    // position reached after the moves queued ahead of it.
    void Server::OnLMBDown() { PostEvent({nullptr, ServerEvent_ButtonDown, 1, this->mouseX, this->mouseY}); }
    void Server::OnRMBDown() { PostEvent({nullptr, ServerEvent_ButtonDown, 2, this->mouseX, this->mouseY}); }
    void Server::OnMMBDown() { PostEvent({nullptr, ServerEvent_ButtonDown, 3, this->mouseX, this->mouseY}); }
    void Server::OnLMBUp() { PostEvent({nullptr, ServerEvent_ButtonUp, 1, this->mouseX, this->mouseY}); }
    void Server::OnRMBUp() { PostEvent({nullptr, ServerEvent_ButtonUp, 2, this->mouseX, this->mouseY}); }
    void Server::OnMMBUp() { PostEvent({nullptr, ServerEvent_ButtonUp, 3, this->mouseX, this->mouseY}); }
    void Server::OnLMBDoubleClick() { PostEvent({nullptr, ServerEvent_DoubleClick, 1, this->mouseX, this->mouseY}); }
    void Server::OnRMBDoubleClick() { PostEvent({nullptr, ServerEvent_DoubleClick, 2, this->mouseX, this->mouseY}); }
    void Server::OnMMBDoubleClick() { PostEvent({nullptr, ServerEvent_DoubleClick, 3, this->mouseX, this->mouseY}); }
    void Server::OnLMBCancel() { PostEvent({nullptr, ServerEvent_ButtonCancel, 1, this->mouseX, this->mouseY}); }

    // Key events are dropped when nothing has focus at posting time, and the focus is checked
    // again on dispatch.
    void Server::OnKeyDown(std::int32_t key)
    {
        if (this->focusedElement != nullptr)
            PostEvent({this->focusedElement, ServerEvent_KeyDown, key, 0, 0});
    }

    void Server::OnKeyUp(std::int32_t key)
    {
        if (this->focusedElement != nullptr)
            PostEvent({this->focusedElement, ServerEvent_KeyUp, key, 0, 0});
    }

    void Server::OnSize(Element& element)
    {
        // HandleEvents already holds the lock, so a resize raised by a handler is dispatched at
        // once instead of going through PostEvent and the queue.
        if (this->isHandlingEvents)
        {
            ForEachHandler(&element, [&](ElementEventHandler* handler) { handler->OnSize(&element); });
            this->scriptServer.OnSize(&element);
            return;
        }
        // Any older queued Size event for this element is cancelled in EventQueue::Push.
        PostEvent({&element, ServerEvent_Size, element.width, element.height, 0});
    }

    void Server::HandleEvents()
    {
        // Held for the whole dispatch; OnSize does not take it meanwhile.
        this->eventLock.Lock();
        // This flag makes OnSize dispatch directly, because the events handled here can resize
        // elements.
        this->isHandlingEvents = true;
        ServerEvent event;
        // The loop runs until the queue is empty; Cancelled entries fall to the default case and
        // do nothing.
        while (this->eventQueue.Pop(event))
            HandleEvent(event);
        this->isHandlingEvents = false;
        this->eventLock.Unlock();
    }

    Element* Server::GetTopHoveredElement() const
    {
        return this->hoveredElements.root != nullptr ? this->hoveredElements.root->value : nullptr;
    }

    void Server::HandleEvent(const ServerEvent& posted)
    {
        ServerEvent event = posted;
        // A press or release that comes in one batch with its move (a tap, a
        // remote desktop's click, a quick click at a low frame rate) belongs
        // where the pointer now is: the hover set, with its enter and leave
        // notifications, is worked out for it first. A button is posted with
        // the last position handled then; the moves queued before it, now
        // handled, tell where it really was.
        const bool button = event.type == ServerEvent_ButtonDown || event.type == ServerEvent_ButtonUp ||
                            event.type == ServerEvent_DoubleClick || event.type == ServerEvent_ButtonCancel;
        if (button)
        {
            // UpdateMouse returns at once while hover is still valid, and mouseMoved limits the
            // work to batches that contain a move before the button.
            if (this->mouseMoved)
                UpdateMouse();
            event.b = this->mouseX;
            event.c = this->mouseY;
        }
        // This is read after any hover update above, so a button reaches the element now under the
        // pointer; other events use the hover set as last computed.
        Element* hovered = GetTopHoveredElement();
        switch (event.type)
        {
        case ServerEvent_Size:
        {
            Element* target = event.target;
            ForEachHandler(target, [&](ElementEventHandler* handler) { handler->OnSize(target); });
            this->scriptServer.OnSize(target);
            break;
        }
        case ServerEvent_KeyPressed:
        case ServerEvent_KeyUp:
        {
            Element* focused = this->focusedElement;
            if (focused == nullptr)
                break;
            // KeyPressed and KeyUp share one path; only the handler and script method differ.
            bool pressed = event.type == ServerEvent_KeyPressed;
            ForEachHandler(focused, [&](ElementEventHandler* handler) {
                if (pressed)
                    handler->OnKeyPressed(focused, event.a);
                else
                    handler->OnKeyUp(focused, event.a);
            });
            if (pressed)
                this->scriptServer.OnKeyPressed(focused, event.a);
            else
                this->scriptServer.OnKeyUp(focused, event.a);
            break;
        }
        case ServerEvent_KeyDown:
            HandleKeyDown(event.a);
            break;
        case ServerEvent_MouseMove:
            // The move is only recorded here. The hit test waits for UpdateMouse, so many moves in
            // one batch cost a single hover update.
            this->mouseX = event.a;
            this->mouseY = event.b;
            this->hoverValid = false;
            this->mouseMoved = true;
            break;
        case ServerEvent_MouseWheel:
        {
            if (hovered == nullptr)
                break;
            // Wheel events carry the position in b and c, and handlers receive it relative to the
            // hovered element.
            std::int32_t x = event.b;
            std::int32_t y = event.c;
            hovered->AbsoluteToRelative(x, y);
            ForEachHandler(hovered, [&](ElementEventHandler* handler) { handler->OnMouseWheel(hovered, event.a, x, y); });
            this->scriptServer.OnMouseWheel(hovered, event.a, x, y);
            break;
        }
        case ServerEvent_ButtonDown:
            // The left button goes to HandleLeftPress even with nothing hovered; the right and
            // middle buttons need a hovered element.
            if (event.a == 1)
            {
                HandleLeftPress(event.b, event.c);
            }
            else if (hovered != nullptr && event.a == 2)
            {
                ForEachHandler(hovered, [&](ElementEventHandler* handler) { handler->OnRMBDown(hovered, event.b, event.c); });
                // Scripts are told only which element was pressed, not where.
                this->scriptServer.OnRMBDown(hovered);
            }
            else if (hovered != nullptr && event.a == 3)
            {
                ForEachHandler(hovered, [&](ElementEventHandler* handler) { handler->OnMMBDown(hovered, event.b, event.c); });
                this->scriptServer.OnMMBDown(hovered);
            }
            break;
        case ServerEvent_ButtonUp:
            if (event.a == 1)
            {
                HandleLeftRelease(event.b, event.c, true);
            }
            else if (hovered != nullptr && event.a == 2)
            {
                ForEachHandler(hovered, [&](ElementEventHandler* handler) { handler->OnRMBUp(hovered, event.b, event.c); });
                this->scriptServer.OnRMBUp(hovered);
            }
            else if (hovered != nullptr && event.a == 3)
            {
                ForEachHandler(hovered, [&](ElementEventHandler* handler) { handler->OnMMBUp(hovered, event.b, event.c); });
                this->scriptServer.OnMMBUp(hovered);
            }
            break;
        case ServerEvent_ButtonCancel:
            // Only the left button has a cancel input. A cancel passes false where a real release
            // passes true.
            if (event.a == 1)
                HandleLeftRelease(event.b, event.c, false);
            break;
        case ServerEvent_DoubleClick:
            if (hovered == nullptr)
                break;
            if (event.a == 1)
            {
                ForEachHandler(hovered, [&](ElementEventHandler* handler) { handler->OnLMBDoubleClick(hovered, event.b, event.c); });
                this->scriptServer.OnLMBDoubleClick(hovered);
            }
            else if (event.a == 2)
            {
                ForEachHandler(hovered, [&](ElementEventHandler* handler) { handler->OnRMBDoubleClick(hovered, event.b, event.c); });
                this->scriptServer.OnRMBDoubleClick(hovered);
            }
            else if (event.a == 3)
            {
                ForEachHandler(hovered, [&](ElementEventHandler* handler) { handler->OnMMBDoubleClick(hovered, event.b, event.c); });
                this->scriptServer.OnMMBDoubleClick(hovered);
            }
            break;
        default:
            break;
        }
    }
}
