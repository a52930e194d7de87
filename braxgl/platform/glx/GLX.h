#pragma once

// The GLX functions the context layer calls, resolved from libGL at run time.
// Declared here rather than taken from <GL/glx.h>, which would also declare the
// OpenGL entry points whose names braxgl's pointers carry.

#include <braxgl/Types.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

typedef struct __GLXcontextRec* GLXContext;
typedef struct __GLXFBConfigRec* GLXFBConfig;
typedef XID GLXDrawable;

// The GLX attribute names and values the context layer uses.
enum
{
    GLX_BUFFER_SIZE = 2,
    GLX_DOUBLEBUFFER = 5,
    GLX_RED_SIZE = 8,
    GLX_GREEN_SIZE = 9,
    GLX_BLUE_SIZE = 10,
    GLX_DEPTH_SIZE = 12,
    GLX_STENCIL_SIZE = 13,
    GLX_VISUAL_ID = 0x800B,
    GLX_DRAWABLE_TYPE = 0x8010,
    GLX_RENDER_TYPE = 0x8011,
    GLX_X_RENDERABLE = 0x8012,
    GLX_RGBA_TYPE = 0x8014,
    GLX_WINDOW_BIT = 0x1,
    GLX_RGBA_BIT = 0x1
};

struct BraxGLglx
{
    void* library;  // the dlopen handle of libGL; null until loaded
    BraxGLproc (*getProcAddressARB)(const GLubyte* name);
    GLXContext (*getCurrentContext)(void);
    Display* (*getCurrentDisplay)(void);
    GLXDrawable (*getCurrentDrawable)(void);
    const char* (*queryExtensionsString)(Display* display, int screen);
    int (*queryDrawable)(Display* display, GLXDrawable drawable, int attribute, unsigned int* value);
    GLXFBConfig* (*getFBConfigs)(Display* display, int screen, int* count);
    GLXFBConfig* (*chooseFBConfig)(Display* display, int screen, const int* attributes, int* count);
    int (*getFBConfigAttrib)(Display* display, GLXFBConfig config, int attribute, int* value);
    XVisualInfo* (*getVisualFromFBConfig)(Display* display, GLXFBConfig config);
    GLXContext (*createNewContext)(Display* display, GLXFBConfig config, int renderType, GLXContext share,
                                   Bool direct);
    void (*destroyContext)(Display* display, GLXContext context);
    Bool (*makeContextCurrent)(Display* display, GLXDrawable draw, GLXDrawable read, GLXContext context);
    void (*swapBuffers)(Display* display, GLXDrawable drawable);
    // Callable only where the display's GLX extension string lists GLX_ARB_create_context.
    GLXContext (*createContextAttribsARB)(Display* display, GLXFBConfig config, GLXContext share, Bool direct,
                                          const int* attributes);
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
