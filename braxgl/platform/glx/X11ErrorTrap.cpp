/*
 * Keeps one file-level flag that the installed handler sets; each trap saves the flag and the
 * previous handler and puts both back, so a nested trap returns the outer one to its state.
 */
#include "X11ErrorTrap.h"

namespace
{
    bool errorSeen = false;
}

BraxGLX11ErrorTrap::BraxGLX11ErrorTrap(Display* display) : display(display)
{
    // Errors of earlier requests belong to whoever made them.
    XSync(display, False);
    this->previousSeen = errorSeen;
    errorSeen = false;
    this->previousHandler = XSetErrorHandler(&BraxGLX11ErrorTrap::Record);
}

BraxGLX11ErrorTrap::~BraxGLX11ErrorTrap()
{
    // Synced before restoring, so errors of requests made inside the trap still reach Record
    // rather than the previous handler.
    XSync(this->display, False);
    XSetErrorHandler(this->previousHandler);
    errorSeen = this->previousSeen;
}

bool BraxGLX11ErrorTrap::Failed()
{
    XSync(this->display, False);
    return errorSeen;
}

int BraxGLX11ErrorTrap::Record(Display*, XErrorEvent*)
{
    errorSeen = true;
    return 0;
}
