/*
 * Handles keys for the focused element and keeps the server's text cursor on it. HandleKeyDown
 * lets element handlers, then scriptServer, veto a key before the built-in editing is applied to
 * the element's textManager. FocusElement moves the Focused style class and places the text cursor
 * under the pointer. Both cursor-placing methods shift between element and text coordinates by the
 * padding-and-border origin from GetTextOrigin.
 */
#include <BraxGUI/Server.h>

#include "ElementHandlers.h"
#include "WatchedElement.h"

#include <BraxGUI/Element.h>
#include <BraxGUI/Layout.h>

#include <BraxCore/Key.h>
#include <BraxCore/Strings.h>

#include <BraxType/Font.h>
#include <BraxType/TextManagerLineSection.h>

// Keys, the focus and the text cursor.
namespace BraxGUI
{
    namespace
    {
        // Padding and border before the text, as the text cursor is placed.
        void GetTextOrigin(const Element* element, std::int32_t& ox, std::int32_t& oy)
        {
            const ResolvedStyle& style = element->styleStack.resolved;
            ox = ToPixels(style.paddingLeft->value, style.borderLeftWidth->value);
            oy = ToPixels(style.paddingTop->value, style.borderTopWidth->value);
        }
    }

    void Server::HandleKeyDown(std::int32_t key)
    {
        Element* focused = this->focusedElement;
        if (focused == nullptr)
            return;

        // Handlers may delete the focused element; WatchedElement reports that so nothing below
        // touches it.
        WatchedElement watched(*this, focused);
        bool proceed = true;
        // Every handler is called even after one returns false, and any false cancels the default
        // editing.
        ForEachHandler(focused, [&](ElementEventHandler* handler) {
            if (!handler->OnKeyDown(focused, key))
                proceed = false;
        });
        if (!proceed || watched.IsDeleted())
            return;
        // A false from scriptServer also vetoes the key; it is asked only when no handler vetoed.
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
            // Left and Right move by one character and stop at index 0 and at the character count
            // of the cursor's section.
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
            // Other keys insert only printable ASCII from 32 to 126; any other code edits nothing
            // but still refreshes the cursor.
            if (key >= 32 && key <= 126)
            {
                text.InsertCharacterAtCursor(static_cast<std::uint32_t>(key));
                focused->InvalidateText(true);
            }
            break;
        }
        // Every key that passes the vetoes shows the cursor again and resets its blink.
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
        // The text cursor starts at the pointer, converted into the element's coordinates.
        std::int32_t x = this->mouseX;
        std::int32_t y = this->mouseY;
        element->AbsoluteToRelative(x, y);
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
        // The point is made relative to the text origin and clamped from 64 bits, and the result
        // is shifted back: with ox 5, x 20 goes in as 15, and a cursorX of 15 comes out as 20.
        owner->textManager.MoveCursorToPoint(ClampPixels(std::int64_t{x} - ox), ClampPixels(std::int64_t{y} - oy));
        this->textCursor.blinkTime = 0.0;
        this->textCursor.y = AddPixels(owner->textManager.cursorY, oy);
        this->textCursor.x = AddPixels(owner->textManager.cursorX, ox);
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
        // This works like MoveTextCursorToPoint but keeps the text manager's own cursor, for use
        // after edits or index moves.
        this->textCursor.blinkTime = 0.0;
        this->textCursor.y = AddPixels(owner->textManager.cursorY, oy);
        this->textCursor.x = AddPixels(owner->textManager.cursorX, ox);
        this->textCursor.visible = true;
    }
}
