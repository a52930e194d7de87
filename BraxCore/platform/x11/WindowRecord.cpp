/*
 * Holds what each window record does itself: a property list searched by name, and creation and
 * teardown of the X window behind the record. CreateXWindow builds the window from the record's
 * visual, depth and colormap. It then registers the close protocol, writes the title and, when the
 * connection has an input method, makes an input context that may widen the event mask.
 * DestroyXWindow releases the input context, the window and an owned colormap, and clears each
 * handle.
 */
#include "WindowRecord.h"

#include "WindowSystem.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstring>

namespace BraxCore
{
    namespace
    {
        // These are the events the server reports to every window; the decoder turns key, button,
        // motion, exposure, configure and focus events into input.
        const long WindowEventMask = ExposureMask | StructureNotifyMask | FocusChangeMask | KeyPressMask
            | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    }

    void* WindowRecord::GetProperty(const char* name) const
    {
        // The search is linear and compares the text of each stored name against the given one.
        for (const Property& property : this->properties)
            if (property.name == name)
                return property.value;
        return nullptr;
    }

    void WindowRecord::SetProperty(const char* name, void* value)
    {
        for (auto property = this->properties.begin(); property != this->properties.end(); ++property)
        {
            if (property->name != name)
                continue;
            // Setting null removes the entry, so a later read returns null as if the name had
            // never been set. The erase invalidates the iterator, which is why the function
            // returns at once.
            if (value == nullptr)
                this->properties.erase(property);
            else
                property->value = value;
            return;
        }
        // A null value for an absent name adds nothing.
        if (value != nullptr)
            this->properties.push_back({name, value});
    }

    bool WindowRecord::CreateXWindow(WindowSystem& system, int x, int y, unsigned width, unsigned height)
    {
        XSetWindowAttributes attributes;
        // Zeroing gives every unused field a defined value; only the four fields named in the
        // value mask are read.
        std::memset(&attributes, 0, sizeof attributes);
        attributes.colormap = this->colormap;
        // A visual of another depth than the root's needs its own border pixel,
        // or the server refuses the window.
        attributes.border_pixel = 0;
        attributes.background_pixmap = None;
        attributes.event_mask = WindowEventMask;
        ::Window window = XCreateWindow(system.display, RootWindow(system.display, system.screen), x, y,
            width < 1 ? 1 : width, height < 1 ? 1 : height, 0, this->depth, InputOutput, this->visual,
            CWColormap | CWBorderPixel | CWBackPixmap | CWEventMask, &attributes);
        if (window == 0)
            return false;
        this->window = window;

        // Registering WM_DELETE_WINDOW makes the window manager send a ClientMessage rather than
        // close the connection; the decoder reports it as CloseRequest.
        Atom protocols[] = {system.deleteWindowAtom};
        XSetWMProtocols(system.display, window, protocols, 1);
        XStoreName(system.display, window, this->title.c_str());
        XChangeProperty(system.display, window, system.netWindowNameAtom, system.utf8StringAtom, 8,
            PropModeReplace, reinterpret_cast<const unsigned char*>(this->title.data()),
            static_cast<int>(this->title.size()));

        this->inputContext = nullptr;
        if (system.inputMethod != nullptr)
        {
            // With no preedit or status style, the input method shows composition itself. The
            // variable argument list ends with a null pointer.
            this->inputContext = XCreateIC(system.inputMethod, XNInputStyle, XIMPreeditNothing | XIMStatusNothing,
                XNClientWindow, window, XNFocusWindow, window, static_cast<void*>(nullptr));
        }
        if (this->inputContext != nullptr)
        {
            // The input method may need events of its own from the window.
            long filterMask = 0;
            XGetICValues(this->inputContext, XNFilterEvents, &filterMask, static_cast<void*>(nullptr));
            // XSelectInput replaces the creation mask, so the base mask is given again along with
            // the input method's events.
            XSelectInput(system.display, window, WindowEventMask | filterMask);
        }
        return true;
    }

    void WindowRecord::DestroyXWindow()
    {
        if (this->inputContext != nullptr)
            XDestroyIC(this->inputContext);
        // Each handle is zeroed after release, so a second call frees nothing again.
        this->inputContext = nullptr;
        if (this->window != 0)
            XDestroyWindow(this->display, this->window);
        this->window = 0;
        // The colormap is freed only when the record created it.
        if (this->ownsColormap)
            XFreeColormap(this->display, this->colormap);
        this->ownsColormap = false;
        this->colormap = 0;
    }
}
