/*
 * Swaps in an error handler that only records that an X error happened, and syncs around the
 * trapped requests so that the flag covers exactly their errors.
 */
#include "X11ErrorTrap.h"

namespace BraxCore
{
    namespace
    {
        bool errorSeen = false;
    }

    X11ErrorTrap::X11ErrorTrap(Display* display) : display(display)
    {
        // Errors of earlier requests belong to whoever made them.
        XSync(display, False);
        errorSeen = false;
        this->previousHandler = XSetErrorHandler(&X11ErrorTrap::Record);
    }

    X11ErrorTrap::~X11ErrorTrap()
    {
        // Syncing before the old handler returns lets errors from late trapped requests still
        // reach Record.
        XSync(this->display, False);
        XSetErrorHandler(this->previousHandler);
    }

    bool X11ErrorTrap::Failed()
    {
        XSync(this->display, False);
        return errorSeen;
    }

    int X11ErrorTrap::Record(Display*, XErrorEvent*)
    {
        errorSeen = true;
        // A return of zero lets Xlib carry on, with no exit.
        return 0;
    }
}
