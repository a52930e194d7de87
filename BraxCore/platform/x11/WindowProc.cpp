/*
 * Moves X events to window handlers. PumpWindowMessages drains pending events without blocking;
 * for each one it decodes and translates under WindowSystem::lock, then releases the lock and
 * passes each resulting message through WindowProc. WindowProc settles cursor requests itself and
 * hands every other message to the window's dispatcher with the window's handler, or the default
 * one. The lock is never held while a handler runs, because handlers call back into calls that
 * take it.
 */
#include "WindowRecord.h"
#include "WindowSystem.h"
#include "X11EventDecoder.h"

#include <BraxCore/Window.h>
#include <BraxCore/WindowEventHandler.h>

#include <vector>

namespace BraxCore
{
    namespace
    {
        // While the cursor is meant to be seen the window shows its own, and a
        // window without one hides it; a hidden cursor stays hidden.
        void ApplyCursor(WindowHandle window)
        {
            if (!IsCursorVisible())
            {
                HideCursor();
                return;
            }
            ShowCursor();
            if (GetWindowProperty(window, WindowProperty_Cursor) == nullptr)
                HideCursor();
        }
    }

    void WindowProc(WindowHandle window, const WindowMessage& message)
    {
        if (window == nullptr)
            return;
        {
            WindowSystem& system = WindowSystem::Get();
            std::lock_guard<std::mutex> guard(system.lock);
            // The check runs in its own scope so the lock is released before dispatch.
            // GetWindowProperty below takes the same non-recursive mutex.
            if (!system.Contains(window))
                return;
        }
        if (message.code == WindowMessageCode::SetCursor)
        {
            ApplyCursor(window);
            return;
        }
        // The handler is looked up for each message, so a handler replaced by an earlier message
        // takes effect for the next one.
        auto* handler = static_cast<WindowEventHandler*>(GetWindowProperty(window, WindowProperty_EventHandler));
        window->dispatcher.Dispatch(message, handler != nullptr ? *handler : GetDefaultWindowEventHandler());
    }

    void PumpWindowMessages()
    {
        WindowSystem& system = WindowSystem::Get();
        // The vector is kept across events so its storage is reused.
        std::vector<WindowMessage> messages;
        for (;;)
        {
            WindowRecord* record = nullptr;
            messages.clear();
            {
                std::lock_guard<std::mutex> guard(system.lock);
                // The pump returns as soon as the queue is empty, so it never waits for input.
                if (system.display == nullptr || XPending(system.display) == 0)
                    return;
                XEvent event;
                XNextEvent(system.display, &event);
                // Key symbols must follow a changed keyboard layout.
                if (event.type == MappingNotify)
                {
                    XRefreshKeyboardMapping(&event.xmapping);
                    continue;
                }
                // The input method takes the events it composes from.
                if (XFilterEvent(&event, None))
                    continue;
                // Events of windows that are no longer registered are dropped.
                record = system.Find(event.xany.window);
                if (record == nullptr)
                    continue;
                WindowInput input;
                if (!DecodeWindowEvent(system, *record, event, input))
                    continue;
                // A single input may translate into several messages or into none.
                record->translator.Translate(input, messages);
            }
            for (const WindowMessage& message : messages)
            {
                {
                    // A handler may have deleted the window.
                    std::lock_guard<std::mutex> guard(system.lock);
                    // Only the record's address is compared, never followed. A window deleted
                    // mid-batch loses the rest of this event's messages, and the loop moves on to
                    // the next event.
                    if (!system.Contains(record))
                        break;
                }
                WindowProc(record, message);
            }
        }
    }
}
