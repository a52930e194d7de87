#pragma once

#include <X11/Xlib.h>

// A device context on X: where a context draws.
struct BraxGLdeviceContext
{
    Display* display;
    XID drawable;
};
