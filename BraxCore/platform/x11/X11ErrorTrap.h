#pragma once

#include <X11/Xlib.h>

namespace BraxCore
{
    // Turns the X errors of a few requests into a result instead of the
    // default handler's exit. Xlib has one error handler per process, so a
    // trap is taken under WindowSystem::lock and kept short.
    class X11ErrorTrap
    {
    public:
        explicit X11ErrorTrap(Display* display);
        ~X11ErrorTrap();

        X11ErrorTrap(const X11ErrorTrap&) = delete;
        X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

        // Waits for the server to answer every request made so far.
        bool Failed();

    private:
        static int Record(Display* display, XErrorEvent* error);

        Display* display;
        int (*previousHandler)(Display*, XErrorEvent*);
    };
}
