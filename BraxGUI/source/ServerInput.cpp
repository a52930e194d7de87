#include <BraxGUI/Server.h>

#include "WatchedElement.h"

#include <BraxGUI/Element.h>
#include <BraxGUI/ElementEventHandler.h>

#include <BraxCore/Key.h>
#include <BraxCore/Strings.h>

#include <BraxType/Font.h>
#include <BraxType/TextManagerLineSection.h>

namespace BraxGUI
{
    namespace
    {
        // Calls the operation on every handler of the element, in list order.
        template <typename Call>
        void ForEachHandler(Element* element, Call call)
        {
            for (BraxCore::ListItem<ElementEventHandler*>* item = element->eventHandlers.root; item != nullptr;)
            {
                // A handler may take itself out of the list.
                BraxCore::ListItem<ElementEventHandler*>* next = item->next;
                call(item->value);
                item = next;
            }
        }

        // The pointer relative to the element's top-left corner.
        void ToElement(const Element* element, std::int32_t& x, std::int32_t& y)
        {
            element->AbsoluteToRelative(x, y);
        }

        // Padding and border before the text, as the text cursor is placed.
        void GetTextOrigin(const Element* element, std::int32_t& ox, std::int32_t& oy)
        {
            const ResolvedStyle& style = element->styleStack.resolved;
            ox = static_cast<std::int32_t>(style.paddingLeft->value + style.borderLeftWidth->value);
            oy = static_cast<std::int32_t>(style.paddingTop->value + style.borderTopWidth->value);
        }
    }

    void Server::PostEvent(const ServerEvent& event)
    {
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

    void Server::OnLMBDown() { PostEvent({nullptr, ServerEvent_ButtonDown, 1, this->mouseX, this->mouseY}); }
    void Server::OnRMBDown() { PostEvent({nullptr, ServerEvent_ButtonDown, 2, this->mouseX, this->mouseY}); }
    void Server::OnMMBDown() { PostEvent({nullptr, ServerEvent_ButtonDown, 3, this->mouseX, this->mouseY}); }
    void Server::OnLMBUp() { PostEvent({nullptr, ServerEvent_ButtonUp, 1, this->mouseX, this->mouseY}); }
    void Server::OnRMBUp() { PostEvent({nullptr, ServerEvent_ButtonUp, 2, this->mouseX, this->mouseY}); }
    void Server::OnMMBUp() { PostEvent({nullptr, ServerEvent_ButtonUp, 3, this->mouseX, this->mouseY}); }
    void Server::OnLMBDoubleClick() { PostEvent({nullptr, ServerEvent_DoubleClick, 1, this->mouseX, this->mouseY}); }
    void Server::OnRMBDoubleClick() { PostEvent({nullptr, ServerEvent_DoubleClick, 2, this->mouseX, this->mouseY}); }
    void Server::OnMMBDoubleClick() { PostEvent({nullptr, ServerEvent_DoubleClick, 3, this->mouseX, this->mouseY}); }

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
        if (this->isHandlingEvents)
        {
            ForEachHandler(&element, [&](ElementEventHandler* handler) { handler->OnSize(&element); });
            this->scriptServer.OnSize(&element);
            return;
        }
        PostEvent({&element, ServerEvent_Size, element.width, element.height, 0});
    }

    void Server::HandleEvents()
    {
        // Held for the whole dispatch; OnSize does not take it meanwhile.
        this->eventLock.Lock();
        this->isHandlingEvents = true;
        ServerEvent event;
        while (this->eventQueue.Pop(event))
            HandleEvent(event);
        this->isHandlingEvents = false;
        this->eventLock.Unlock();
    }

    Element* Server::GetTopHoveredElement() const
    {
        return this->hoveredElements.root != nullptr ? this->hoveredElements.root->value : nullptr;
    }

    void Server::HandleEvent(const ServerEvent& event)
    {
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
            this->mouseX = event.a;
            this->mouseY = event.b;
            this->hoverValid = false;
            this->mouseMoved = true;
            break;
        case ServerEvent_MouseWheel:
        {
            if (hovered == nullptr)
                break;
            std::int32_t x = event.b;
            std::int32_t y = event.c;
            ToElement(hovered, x, y);
            ForEachHandler(hovered, [&](ElementEventHandler* handler) { handler->OnMouseWheel(hovered, event.a, x, y); });
            this->scriptServer.OnMouseWheel(hovered, event.a, x, y);
            break;
        }
        case ServerEvent_ButtonDown:
            if (event.a == 1)
            {
                HandleLeftPress(event.b, event.c);
            }
            else if (hovered != nullptr && event.a == 2)
            {
                ForEachHandler(hovered, [&](ElementEventHandler* handler) { handler->OnRMBDown(hovered, event.b, event.c); });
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
                HandleLeftRelease(event.b, event.c);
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

    void Server::HandleLeftPress(std::int32_t x, std::int32_t y)
    {
        Element* element = GetTopHoveredElement();
        if (element == nullptr)
            return;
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
        StartDragOrResize(*element, x, y);
        this->pushedMouseX = this->mouseX;
        this->pushedMouseY = this->mouseY;
        ToElement(element, this->pushedMouseX, this->pushedMouseY);
    }

    void Server::HandleLeftRelease(std::int32_t x, std::int32_t y)
    {
        Element* hovered = GetTopHoveredElement();
        if (hovered != nullptr)
        {
            WatchedElement watched(*this, hovered);
            ForEachHandler(hovered, [&](ElementEventHandler* handler) { handler->OnLMBUp(hovered, x, y); });
            if (!watched.IsDeleted())
                this->scriptServer.OnLMBUp(hovered);
        }
        ReleasePushedElement();
    }

    void Server::ReleasePushedElement()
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
            if (!watched.IsDeleted() && GetTopHoveredElement() == pushed)
            {
                this->scriptServer.OnPressed(pushed);
                if (!watched.IsDeleted())
                {
                    pushed->styleStack.DeactivateEventClass(StyleEvent_Pushed);
                    ForEachHandler(pushed, [&](ElementEventHandler* handler) { handler->OnPressed(pushed); });
                }
            }
        }

        Element* hovered = GetTopHoveredElement();
        if (pushed != nullptr && hovered != nullptr)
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

    void Server::HandleKeyDown(std::int32_t key)
    {
        Element* focused = this->focusedElement;
        if (focused == nullptr)
            return;

        WatchedElement watched(*this, focused);
        bool proceed = true;
        ForEachHandler(focused, [&](ElementEventHandler* handler) {
            if (!handler->OnKeyDown(focused, key))
                proceed = false;
        });
        if (!proceed || watched.IsDeleted())
            return;
        if (!this->scriptServer.OnKeyDown(focused, key) || watched.IsDeleted())
            return;

        BraxType::TextManager& text = focused->textManager;
        switch (key)
        {
        case BraxCore::Key::Backspace:
            text.DeleteCharacterBeforeCursor();
            focused->InvalidateText(true);
            break;
        case BraxCore::Key::Delete:
            text.DeleteCharacterAtCursor();
            focused->InvalidateText(true);
            break;
        case BraxCore::Key::Left:
            if (text.cursorIndex > 0)
            {
                --text.cursorIndex;
                text.UpdateCursorPosition();
            }
            break;
        case BraxCore::Key::Right:
            if (text.cursorSection != nullptr
                && static_cast<std::int32_t>(text.cursorIndex)
                       < BraxCore::Strings::GetCharacterCount(text.cursorSection->text))
            {
                ++text.cursorIndex;
                text.UpdateCursorPosition();
            }
            break;
        default:
            if (key >= 32 && key <= 126)
            {
                text.InsertCharacterAtCursor(static_cast<std::uint32_t>(key));
                focused->InvalidateText(true);
            }
            break;
        }
        UpdateTextCursorPosition();
    }

    void Server::FocusElement(Element* element)
    {
        if (this->focusedElement != nullptr)
        {
            Element* previous = this->focusedElement;
            if (this->textCursor.owner != nullptr)
                this->textCursor.owner = nullptr;
            // Cleared before the look changes: deactivating may refresh the
            // style, whose "enabled" effect would clear the focus again.
            this->focusedElement = nullptr;
            previous->styleStack.DeactivateEventClass(StyleEvent_Focused);
        }
        if (element == nullptr)
            return;

        this->focusedElement = element;
        element->styleStack.ActivateEventClass(StyleEvent_Focused);
        if (this->textCursor.owner != element)
            this->textCursor.owner = element;
        if (this->textCursor.owner != nullptr)
        {
            this->textCursor.width = 1;
            this->textCursor.height = element->textManager.defaultFont->GetLineHeight();
        }
        std::int32_t x = this->mouseX;
        std::int32_t y = this->mouseY;
        ToElement(element, x, y);
        MoveTextCursorToPoint(x, y);
    }

    void Server::MoveTextCursorToPoint(std::int32_t x, std::int32_t y)
    {
        Element* owner = this->textCursor.owner;
        if (owner == nullptr)
            return;
        std::int32_t ox = 0;
        std::int32_t oy = 0;
        GetTextOrigin(owner, ox, oy);
        owner->textManager.MoveCursorToPoint(x - ox, y - oy);
        this->textCursor.blinkTime = 0.0;
        this->textCursor.y = owner->textManager.cursorY + oy;
        this->textCursor.x = owner->textManager.cursorX + ox;
        this->textCursor.visible = true;
    }

    void Server::UpdateTextCursorPosition()
    {
        Element* owner = this->textCursor.owner;
        if (owner == nullptr)
            return;
        std::int32_t ox = 0;
        std::int32_t oy = 0;
        GetTextOrigin(owner, ox, oy);
        this->textCursor.blinkTime = 0.0;
        this->textCursor.y = owner->textManager.cursorY + oy;
        this->textCursor.x = owner->textManager.cursorX + ox;
        this->textCursor.visible = true;
    }
}
