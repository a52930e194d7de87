/*
 * Exposes the GLX functions as the window-system table, with library loading turned into an int
 * result.
 */
#include <braxgl/WindowSystem.h>

#include "GLXWindowSystem.h"
#include "OpenGLLibrary.h"

namespace
{
    int LoadLibrary(void)
    {
        return braxglLoadOpenGL32() ? 1 : 0;
    }

    // Positional aggregate initialisation: entries must follow the member order of
    // BraxGLwindowSystem.
    const BraxGLwindowSystem systemWindowSystem = {
        LoadLibrary,
        braxglGLXRegisterWindowClass,
        braxglGLXUnregisterWindowClass,
        braxglGLXCreateWindow,
        braxglGLXDestroyWindow,
        braxglGLXGetDC,
        braxglGLXChoosePixelFormat,
        braxglGLXSetPixelFormat,
        braxglGLXCreateContext,
        braxglGLXDeleteContext,
        braxglGLXMakeCurrent,
        braxglGLXSwapBuffers,
        braxglGLXGetPixelFormatVisual,
    };
}

const BraxGLwindowSystem* braxglSystemWindowSystem(void)
{
    return &systemWindowSystem;
}
