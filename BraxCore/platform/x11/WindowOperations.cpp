/*
 * Implements the public window operations on the shared X connection. Each per-window call goes
 * through WithWindow, which takes WindowSystem::lock, checks that the handle is still registered
 * and only then runs its lambda on the record. Calls that return nothing drop that result; calls
 * that return bool report false for a null handle, a deleted window or a failed X query. Changes
 * are flushed at once, so they reach the server without waiting for the next read of the event
 * queue. ReleaseMouse names no window, so it checks only that the connection is open.
 */
#include "WindowRecord.h"
#include "WindowSystem.h"

#include <BraxCore/Window.h>

#include <algorithm>

namespace BraxCore
{
    namespace
    {
        // Runs an operation on a live window under the lock; false when there
        // is none.
        template <typename Operation>
        bool WithWindow(WindowHandle window, Operation operation)
        {
            // A null handle is refused before the lock is taken.
            if (window == nullptr)
                return false;
            WindowSystem& system = WindowSystem::Get();
            // The lock stays held while the operation runs, so a window being deleted on another
            // thread cannot free the record mid-call.
            std::lock_guard<std::mutex> guard(system.lock);
            // A deleted window's handle is ignored, never followed.
            if (!system.Contains(window))
                return false;
            // The operation's own result is passed on; WithWindow adds nothing to it once the
            // window is found.
            return operation(system, *window);
        }
    }

    void SetWindowTitle(WindowHandle window, const char* title)
    {
        WithWindow(window, [title](WindowSystem& system, WindowRecord& record) {
            // A null title is stored as empty. The record keeps the text so the title can be set
            // again when the X window is created.
            record.title = title != nullptr ? title : "";
            XStoreName(system.display, record.window, record.title.c_str());
            // Both WM_NAME and the UTF-8 _NET_WM_NAME are written, so window managers reading
            // either see the same title. Format 8 makes the length a count of bytes, not
            // characters.
            XChangeProperty(system.display, record.window, system.netWindowNameAtom, system.utf8StringAtom, 8,
                PropModeReplace, reinterpret_cast<const unsigned char*>(record.title.data()),
                static_cast<int>(record.title.size()));
            XFlush(system.display);
            return true;
        });
    }

    void SetWindowClientSize(WindowHandle window, std::int32_t width, std::int32_t height)
    {
        // The size is clamped before the unsigned cast, so a width of -5 becomes 1 rather than a
        // huge unsigned value.
        WithWindow(window, [width, height](WindowSystem& system, WindowRecord& record) {
            // X refuses windows of 0 x 0 pixels.
            XResizeWindow(system.display, record.window, static_cast<unsigned>(std::max(width, 1)),
                static_cast<unsigned>(std::max(height, 1)));
            XFlush(system.display);
            return true;
        });
    }

    bool GetWindowClientSize(WindowHandle window, std::int32_t& width, std::int32_t& height)
    {
        return WithWindow(window, [&width, &height](WindowSystem& system, WindowRecord& record) {
            ::Window root = 0;
            int x = 0;
            int y = 0;
            unsigned clientWidth = 0;
            unsigned clientHeight = 0;
            unsigned border = 0;
            unsigned depth = 0;
            // XGetGeometry reports the inside size without the border. On failure it returns zero
            // and the caller's width and height stay untouched.
            if (!XGetGeometry(system.display, record.window, &root, &x, &y, &clientWidth, &clientHeight, &border, &depth))
                return false;
            width = static_cast<std::int32_t>(clientWidth);
            height = static_cast<std::int32_t>(clientHeight);
            return true;
        });
    }

    void ShowWindow(WindowHandle window)
    {
        WithWindow(window, [](WindowSystem& system, WindowRecord& record) {
            record.shown = true;
            XMapRaised(system.display, record.window);
            XFlush(system.display);
            return true;
        });
    }

    bool GetCursorPosition(WindowHandle window, std::int32_t& x, std::int32_t& y)
    {
        return WithWindow(window, [&x, &y](WindowSystem& system, WindowRecord& record) {
            ::Window root = 0;
            ::Window child = 0;
            int rootX = 0;
            int rootY = 0;
            int windowX = 0;
            int windowY = 0;
            unsigned buttons = 0;
            // XQueryPointer returns false when the pointer is on another screen; x and y are then
            // left as they were.
            if (!XQueryPointer(system.display, record.window, &root, &child, &rootX, &rootY, &windowX, &windowY, &buttons))
                return false;
            // These are the window-relative coordinates, not the root ones.
            x = windowX;
            y = windowY;
            return true;
        });
    }

    void SetCursorPosition(WindowHandle window, std::int32_t x, std::int32_t y)
    {
        WithWindow(window, [x, y](WindowSystem& system, WindowRecord& record) {
            // With no source window, the pointer moves to x, y counted from the window's origin,
            // the same frame GetCursorPosition reports.
            XWarpPointer(system.display, None, record.window, 0, 0, 0, 0, x, y);
            XFlush(system.display);
            return true;
        });
    }

    bool CaptureMouse(WindowHandle window)
    {
        return WithWindow(window, [](WindowSystem& system, WindowRecord& record) {
            const unsigned mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
            // With owner_events set to True, pointer events over this program's own windows still
            // go to those windows; others go to this one. The asynchronous modes keep the pointer
            // and keyboard from freezing during the grab.
            int result = XGrabPointer(system.display, record.window, True, mask, GrabModeAsync, GrabModeAsync, None,
                None, CurrentTime);
            XFlush(system.display);
            // True only when the server granted the grab.
            return result == GrabSuccess;
        });
    }

    void ReleaseMouse()
    {
        WindowSystem& system = WindowSystem::Get();
        std::lock_guard<std::mutex> guard(system.lock);
        // Before the connection opens or after it closes there is no grab to release.
        if (system.display == nullptr)
            return;
        XUngrabPointer(system.display, CurrentTime);
        XFlush(system.display);
    }

    bool GetWindowNativeHandles(WindowHandle window, WindowNativeHandles& handles)
    {
        return WithWindow(window, [&handles](WindowSystem& system, WindowRecord& record) {
            // The handles are copied out; they describe the current X window and are valid only
            // while it exists.
            handles.display = system.display;
            handles.window = record.window;
            handles.visualId = XVisualIDFromVisual(record.visual);
            handles.colormap = record.colormap;
            handles.screen = system.screen;
            handles.depth = record.depth;
            return true;
        });
    }
}
