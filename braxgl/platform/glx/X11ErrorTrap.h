#pragma once

#include <X11/Xlib.h>

// Turns the X errors of the requests made while it lives into a result, where
// Xlib's default handler would end the process. Xlib has one error handler per
// process, so a trap is kept short: one window-system call.
class BraxGLX11ErrorTrap
{
public:
    explicit BraxGLX11ErrorTrap(Display* display);
    ~BraxGLX11ErrorTrap();

    BraxGLX11ErrorTrap(const BraxGLX11ErrorTrap&) = delete;
    BraxGLX11ErrorTrap& operator=(const BraxGLX11ErrorTrap&) = delete;

    // Waits for the server to answer every request made so far; true when one failed.
    bool Failed();

private:
    static int Record(Display* display, XErrorEvent* error);

    Display* display;
    int (*previousHandler)(Display*, XErrorEvent*);
    bool previousSeen;
};
