#include "WindowSystem.h"

#include "WindowRecord.h"

#include <BraxCore/Window.h>

#include <X11/XKBlib.h>
#include <X11/cursorfont.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace BraxCore
{
    namespace
    {
        // The font cursors closest to the kinds, in kind order. The cursor font
        // has no diagonal double arrows; the corner cursors say the same.
        const unsigned int CursorShapes[CursorKind::Count] = {
            XC_left_ptr, XC_xterm, XC_hand2, XC_crosshair,
            XC_sb_v_double_arrow, XC_sb_h_double_arrow, XC_top_right_corner, XC_bottom_right_corner,
        };

        XIM OpenInputMethod(Display* display)
        {
            // The user's input method first (XMODIFIERS); when that is not
            // running, the built-in one, which still composes dead keys.
            XSetLocaleModifiers("");
            XIM inputMethod = XOpenIM(display, nullptr, nullptr, nullptr);
            if (inputMethod != nullptr)
                return inputMethod;
            XSetLocaleModifiers("@im=none");
            return XOpenIM(display, nullptr, nullptr, nullptr);
        }

        Cursor CreateBlankCursor(Display* display, ::Window root)
        {
            static const char emptyBits[1] = {0};
            Pixmap bitmap = XCreateBitmapFromData(display, root, emptyBits, 1, 1);
            if (bitmap == 0)
                return 0;
            XColor black;
            std::memset(&black, 0, sizeof black);
            Cursor cursor = XCreatePixmapCursor(display, bitmap, bitmap, &black, &black, 0, 0);
            XFreePixmap(display, bitmap);
            return cursor;
        }
    }

    WindowSystem& WindowSystem::Get()
    {
        // Never destroyed: windows may be pumped while static objects go.
        static WindowSystem* system = new WindowSystem();
        return *system;
    }

    bool WindowSystem::Open()
    {
        // The update thread calls into X too; Xlib must know before any
        // connection exists.
        static const bool threadsReady = XInitThreads() != 0;
        (void)threadsReady;

        this->display = XOpenDisplay(nullptr);
        if (this->display == nullptr)
            return false;
        this->screen = DefaultScreen(this->display);
        ::Window root = RootWindow(this->display, this->screen);

        // Held keys then repeat as presses alone, which is how a repeat is told
        // from a new press.
        XkbSetDetectableAutoRepeat(this->display, True, nullptr);

        for (std::int32_t i = 0; i < CursorKind::Count; ++i)
            this->cursors[i] = XCreateFontCursor(this->display, CursorShapes[i]);
        this->blankCursor = CreateBlankCursor(this->display, root);

        this->protocolsAtom = XInternAtom(this->display, "WM_PROTOCOLS", False);
        this->deleteWindowAtom = XInternAtom(this->display, "WM_DELETE_WINDOW", False);
        this->setCursorAtom = XInternAtom(this->display, "BRAXCORE_SET_CURSOR", False);
        this->utf8StringAtom = XInternAtom(this->display, "UTF8_STRING", False);
        this->netWindowNameAtom = XInternAtom(this->display, "_NET_WM_NAME", False);

        this->inputMethod = OpenInputMethod(this->display);
        return true;
    }

    void WindowSystem::Close()
    {
        if (this->display == nullptr)
            return;
        if (this->inputMethod != nullptr)
            XCloseIM(this->inputMethod);
        this->inputMethod = nullptr;
        for (Cursor& cursor : this->cursors)
        {
            if (cursor != 0)
                XFreeCursor(this->display, cursor);
            cursor = 0;
        }
        if (this->blankCursor != 0)
            XFreeCursor(this->display, this->blankCursor);
        this->blankCursor = 0;
        XCloseDisplay(this->display);
        this->display = nullptr;
    }

    WindowRecord* WindowSystem::Find(::Window window) const
    {
        for (WindowRecord* record : this->windows)
            if (record->window == window)
                return record;
        return nullptr;
    }

    bool WindowSystem::Contains(const WindowRecord* record) const
    {
        return std::find(this->windows.begin(), this->windows.end(), record) != this->windows.end();
    }

    void WindowSystem::Remove(const WindowRecord* record)
    {
        this->windows.erase(std::remove(this->windows.begin(), this->windows.end(), record), this->windows.end());
    }

    void WindowSystem::PostCursorRequest(const WindowRecord& record)
    {
        XEvent event;
        std::memset(&event, 0, sizeof event);
        event.xclient.type = ClientMessage;
        event.xclient.window = record.window;
        event.xclient.message_type = this->setCursorAtom;
        event.xclient.format = 32;
        // With no event mask the server delivers to the window's creator: us.
        XSendEvent(this->display, record.window, False, NoEventMask, &event);
        XFlush(this->display);
    }

    void WindowSystem::DefineCursor(const WindowRecord& record)
    {
        Cursor cursor = this->blankCursor;
        if (this->cursorVisible)
            cursor = static_cast<Cursor>(reinterpret_cast<std::uintptr_t>(record.GetProperty(WindowProperty_Cursor)));
        XDefineCursor(this->display, record.window, cursor);
    }
}
