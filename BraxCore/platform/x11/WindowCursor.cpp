/*
 * Sets the cursor shown over a window and hides or shows the pointer over every window of the
 * library, each call holding the window system's lock.
 */
#include "WindowRecord.h"
#include "WindowSystem.h"

#include <BraxCore/CursorKind.h>
#include <BraxCore/Window.h>

#include <cstdint>

namespace BraxCore
{
    void SetWindowCursor(WindowHandle window, std::int32_t kind)
    {
        // A cursor kind picks its entry of system.cursors at index kind - 1.
        if (window == nullptr || kind < CursorKind::Arrow || kind > CursorKind::Count)
            return;
        WindowSystem& system = WindowSystem::Get();
        std::lock_guard<std::mutex> guard(system.lock);
        // A handle that is not among the live windows is ignored rather than used.
        if (!system.Contains(window))
            return;
        // The cursor's X identifier is stored in the pointer-sized property value.
        window->SetProperty(WindowProperty_Cursor,
            reinterpret_cast<void*>(static_cast<std::uintptr_t>(system.cursors[kind - 1])));
        system.PostCursorRequest(*window);
    }

    void HideCursor()
    {
        WindowSystem& system = WindowSystem::Get();
        std::lock_guard<std::mutex> guard(system.lock);
        // The flag is recorded even when no display is open, so IsCursorVisible reports it.
        system.cursorVisible = false;
        if (system.display == nullptr)
            return;
        for (WindowRecord* record : system.windows)
            system.DefineCursor(*record);
        // XFlush sends the cursor changes to the server now instead of leaving them in Xlib's
        // buffer.
        XFlush(system.display);
    }

    void ShowCursor()
    {
        WindowSystem& system = WindowSystem::Get();
        std::lock_guard<std::mutex> guard(system.lock);
        system.cursorVisible = true;
        if (system.display == nullptr)
            return;
        for (WindowRecord* record : system.windows)
            system.DefineCursor(*record);
        XFlush(system.display);
    }

    bool IsCursorVisible()
    {
        WindowSystem& system = WindowSystem::Get();
        std::lock_guard<std::mutex> guard(system.lock);
        return system.cursorVisible;
    }
}
