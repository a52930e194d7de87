#pragma once

// The GLX functions the context layer calls, resolved from libGL at run time.
// Declared here rather than taken from <GL/glx.h>, which would also declare the
// OpenGL entry points whose names braxgl's pointers carry.

#include <braxgl/Types.h>

#include <X11/Xlib.h>

typedef struct __GLXcontextRec* GLXContext;
typedef XID GLXDrawable;

struct BraxGLglx
{
    void* library;  // the dlopen handle of libGL; null until loaded
    BraxGLproc (*getProcAddressARB)(const GLubyte* name);
    GLXContext (*getCurrentContext)(void);
    Display* (*getCurrentDisplay)(void);
    GLXDrawable (*getCurrentDrawable)(void);
    const char* (*queryExtensionsString)(Display* display, int screen);
    int (*queryDrawable)(Display* display, GLXDrawable drawable, int attribute, unsigned int* value);
    // Callable only where the display's GLX extension string lists their extension.
    void (*swapIntervalEXT)(Display* display, GLXDrawable drawable, int interval);
    int (*swapIntervalMESA)(unsigned int interval);
    int (*getSwapIntervalMESA)(void);
};

extern BraxGLglx braxglGLX;

// Resolves an OpenGL name: libGL's own export first, then glXGetProcAddressARB,
// which answers for any name, known or not.
BraxGLproc braxglGLXGetProcAddress(const char* name);

// Whether the display's GLX extension string lists the name exactly.
bool braxglHasGLXExtension(Display* display, const char* name);
