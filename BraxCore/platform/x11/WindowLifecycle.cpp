/*
 * Creates, destroys and re-creates the X windows behind window handles. Each operation does its
 * work under the window system's lock in a helper that hands back a failure message, and the
 * public call reports that message through PostError only after the lock is released. The first
 * window opens the display connection; deleting windows leaves it open. AdoptWindowVisual builds a
 * replacement X window in a temporary record and, once that exists, moves its X objects into the
 * caller's record, so the handle stays the same.
 */
#include "WindowRecord.h"
#include "WindowSystem.h"
#include "X11ErrorTrap.h"

#include <BraxCore/CursorKind.h>
#include <BraxCore/ErrorHandler.h>
#include <BraxCore/Window.h>

#include <X11/Xutil.h>

#include <cstdint>

namespace BraxCore
{
    namespace
    {
        void* CursorProperty(Cursor cursor)
        {
            // Cursors are stored as window properties by widening the X identifier into a pointer,
            // the same way SetWindowCursor stores them.
            return reinterpret_cast<void*>(static_cast<std::uintptr_t>(cursor));
        }

        // Creates the window under the lock; the message names what failed.
        WindowHandle CreateWindowLocked(WindowSystem& system, const char*& failure)
        {
            bool opened = false;
            // opened remembers whether this call opened the display, so a failure closes only a
            // connection it made itself.
            if (system.display == nullptr)
            {
                if (!system.Open())
                {
                    failure = "BraxCore::CreateDefaultWindow() - Cannot open the X display.";
                    return nullptr;
                }
                opened = true;
            }

            WindowRecord* record = new WindowRecord();
            record->display = system.display;
            // A new window starts with the screen's default visual, depth and colormap;
            // AdoptWindowVisual can replace them later.
            record->visual = DefaultVisual(system.display, system.screen);
            record->depth = DefaultDepth(system.display, system.screen);
            record->colormap = DefaultColormap(system.display, system.screen);
            record->title = "BraxGUI Application";

            bool created = false;
            {
                // X reports a failed request after the call returns, so the trap around creation
                // is checked as well as the call's own result.
                X11ErrorTrap trap(system.display);
                // X refuses windows of 0 x 0 pixels.
                created = record->CreateXWindow(system, 0, 0, 1, 1) && !trap.Failed();
            }
            if (!created)
            {
                {
                    // Tearing down the partly made window runs under a trap too, so its errors end
                    // here.
                    X11ErrorTrap trap(system.display);
                    record->DestroyXWindow();
                }
                delete record;
                // Only a window that exists is counted.
                if (opened)
                    system.Close();
                failure = "BraxCore::CreateDefaultWindow() - Cannot create the X window.";
                return nullptr;
            }

            // Every new window starts with the arrow cursor.
            record->SetProperty(WindowProperty_Cursor, CursorProperty(system.cursors[CursorKind::Arrow - 1]));
            system.windows.push_back(record);
            // useCount counts the live windows this file made; DeleteDefaultWindow lowers it.
            system.useCount += 1;
            system.PostCursorRequest(*record);
            return record;
        }
    }

    WindowHandle CreateDefaultWindow()
    {
        WindowSystem& system = WindowSystem::Get();
        const char* failure = nullptr;
        WindowHandle window = nullptr;
        {
            std::lock_guard<std::mutex> guard(system.lock);
            window = CreateWindowLocked(system, failure);
        }
        // Error handlers may call back into the library: post without the lock.
        if (window == nullptr)
            PostError("%s", failure);
        return window;
    }

    void DeleteDefaultWindow(WindowHandle window)
    {
        if (window == nullptr)
            return;
        WindowSystem& system = WindowSystem::Get();
        std::lock_guard<std::mutex> guard(system.lock);
        // A handle that is not among the live windows is ignored.
        if (!system.Contains(window))
            return;
        // Only windows marked with "__DeleteHandle" are destroyed, and the count is never taken
        // below zero.
        if (window->GetProperty(WindowProperty_DeleteHandle) == nullptr || system.useCount <= 0)
            return;
        system.useCount -= 1;
        // The record leaves the list first, so Contains no longer accepts the handle.
        system.Remove(window);
        window->DestroyXWindow();
        delete window;
        // The connection stays: a server whose last client leaves resets and
        // refuses the next connection for a while, and a graphics layer may
        // still hold the display.
    }

    namespace
    {
        bool AdoptVisualLocked(WindowSystem& system, WindowRecord& record, unsigned long visualId, const char*& failure)
        {
            if (!system.Contains(&record))
            {
                failure = "BraxCore::AdoptWindowVisual() - The window does not exist.";
                return false;
            }
            // A window that already has the visual is left as it is.
            if (XVisualIDFromVisual(record.visual) == visualId)
                return true;

            XVisualInfo wanted;
            wanted.visualid = visualId;
            wanted.screen = system.screen;
            int found = 0;
            // The screen mask refuses a visual that exists only on another screen.
            XVisualInfo* info = XGetVisualInfo(system.display, VisualIDMask | VisualScreenMask, &wanted, &found);
            if (info == nullptr || found == 0)
            {
                if (info != nullptr)
                    XFree(info);
                failure = "BraxCore::AdoptWindowVisual() - The visual does not exist on the window's screen.";
                return false;
            }
            Visual* visual = info->visual;
            int depth = info->depth;
            // The Visual belongs to the display connection, so the pointer stays usable after the
            // info array is freed.
            XFree(info);

            ::Window root = 0;
            ::Window child = 0;
            int x = 0;
            int y = 0;
            unsigned width = 1;
            unsigned height = 1;
            unsigned border = 0;
            unsigned oldDepth = 0;
            // The size comes from the old window; XTranslateCoordinates then replaces x and y with
            // the client area's position on the root window, so the replacement appears where the
            // old one was.
            XGetGeometry(system.display, record.window, &root, &x, &y, &width, &height, &border, &oldDepth);
            XTranslateCoordinates(system.display, record.window, root, 0, 0, &x, &y, &child);

            WindowRecord replacement;
            replacement.display = system.display;
            replacement.visual = visual;
            replacement.depth = depth;
            replacement.title = record.title;
            bool created = false;
            {
                X11ErrorTrap trap(system.display);
                // A colormap is made for the new visual, because a window's colormap must match
                // its visual; it is marked as the record's own.
                replacement.colormap = XCreateColormap(system.display, root, visual, AllocNone);
                replacement.ownsColormap = true;
                created = replacement.CreateXWindow(system, x, y, width, height) && !trap.Failed();
            }
            if (!created)
            {
                // On failure only the replacement is torn down; the old window stays in use.
                X11ErrorTrap trap(system.display);
                replacement.DestroyXWindow();
                failure = "BraxCore::AdoptWindowVisual() - Cannot create a window with the visual.";
                return false;
            }

            // Events still queued for the old window find no record and are dropped.
            record.DestroyXWindow();
            // Only the X objects move over; the title, properties, cursor property and shown flag
            // stay in the record.
            record.window = replacement.window;
            record.visual = replacement.visual;
            record.depth = replacement.depth;
            record.colormap = replacement.colormap;
            record.ownsColormap = replacement.ownsColormap;
            record.inputContext = replacement.inputContext;
            // Cleared so that replacement, leaving scope here, no longer names the window, input
            // context or colormap that record now holds.
            replacement.window = 0;
            replacement.inputContext = nullptr;
            replacement.ownsColormap = false;

            // The cursor is applied again because the new X window has none of its own.
            system.DefineCursor(record);
            // The new window is mapped only when the old one was shown.
            if (record.shown)
                XMapWindow(system.display, record.window);
            XFlush(system.display);
            return true;
        }
    }

    bool AdoptWindowVisual(WindowHandle window, unsigned long visualId)
    {
        // A null handle returns false without posting an error.
        if (window == nullptr)
            return false;
        WindowSystem& system = WindowSystem::Get();
        const char* failure = nullptr;
        bool adopted = false;
        {
            std::lock_guard<std::mutex> guard(system.lock);
            adopted = AdoptVisualLocked(system, *window, visualId, failure);
        }
        if (!adopted)
            PostError("%s", failure);
        return adopted;
    }
}
