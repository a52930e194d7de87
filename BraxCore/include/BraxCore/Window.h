#pragma once

#include <BraxCore/WindowMessage.h>

#include <cstdint>

namespace BraxCore
{
    // The application's top-level windows. A handle points to a record of our
    // own that holds the window system's objects and the window's named
    // properties. Every operation may be called from any thread; the messages
    // are pumped, and the handlers called, on the thread that calls
    // PumpWindowMessages.
    struct WindowRecord;
    using WindowHandle = WindowRecord*;

    // Names of the properties the library reads.
    // The window's WindowEventHandler*; the default handler when absent.
    extern const char* const WindowProperty_EventHandler;   // "__eventhandler"
    // The cursor shown over the window.
    extern const char* const WindowProperty_Cursor;         // "__cursor"
    // Non-null on windows that DeleteDefaultWindow may destroy.
    extern const char* const WindowProperty_DeleteHandle;   // "__DeleteHandle"

    // A new, hidden window of 1 x 1 pixels titled "BraxGUI Application",
    // showing the arrow cursor; null on failure (reported through PostError).
    WindowHandle CreateDefaultWindow();
    // Destroys a window whose "__DeleteHandle" property is set; others are
    // left alone. The display connection, once open, stays open.
    void DeleteDefaultWindow(WindowHandle window);

    // Named properties. Setting null removes the property.
    void SetWindowProperty(WindowHandle window, const char* name, void* value);
    void* GetWindowProperty(WindowHandle window, const char* name);

    // Kinds from BraxCore::CursorKind; other kinds change nothing. Takes
    // effect when the window's messages are next pumped.
    void SetWindowCursor(WindowHandle window, std::int32_t kind);
    // Hide or show the mouse cursor over every window of the library.
    void HideCursor();
    void ShowCursor();
    bool IsCursorVisible();

    // The window's rules, turning one message into calls on its handler.
    void WindowProc(WindowHandle window, const WindowMessage& message);
    // Dispatches every waiting event of every window to WindowProc.
    void PumpWindowMessages();

    // UTF-8 title.
    void SetWindowTitle(WindowHandle window, const char* title);
    // Sizes the client area, at least 1 x 1.
    void SetWindowClientSize(WindowHandle window, std::int32_t width, std::int32_t height);
    bool GetWindowClientSize(WindowHandle window, std::int32_t& width, std::int32_t& height);
    void ShowWindow(WindowHandle window);

    // The mouse position in client coordinates; false when the pointer is on
    // another screen.
    bool GetCursorPosition(WindowHandle window, std::int32_t& x, std::int32_t& y);
    void SetCursorPosition(WindowHandle window, std::int32_t x, std::int32_t y);
    // While captured, every mouse event goes to the window, wherever the
    // pointer is.
    bool CaptureMouse(WindowHandle window);
    void ReleaseMouse();

    // What a graphics layer needs to draw into the window, as plain values so
    // that it needs none of this library: display is the X connection
    // (Display*), window and colormap are XIDs, visualId the VisualID of the
    // window's visual. The X window changes when the window adopts a visual.
    struct WindowNativeHandles
    {
        void* display = nullptr;
        unsigned long window = 0;
        unsigned long visualId = 0;
        unsigned long colormap = 0;
        std::int32_t screen = 0;
        std::int32_t depth = 0;
    };
    bool GetWindowNativeHandles(WindowHandle window, WindowNativeHandles& handles);

    // The window system fixes a window's visual when it creates the window:
    // re-creates the X window behind the same handle with the given visual,
    // keeping its size, title, properties, cursor and visibility. False, and
    // the old window kept, when the visual does not exist or cannot be used.
    bool AdoptWindowVisual(WindowHandle window, unsigned long visualId);
}
