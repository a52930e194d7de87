/*
 * Fills the driver table for GLX: proc lookup split between this layer's WGL functions and
 * glXGetProcAddress, plus queries of the calling thread's current context and device context, each
 * loading the OpenGL library first.
 */
#include <braxgl/Driver.h>
#include <braxgl/Window.h>

#include "GLX.h"
#include "OpenGLLibrary.h"
#include "WGL.h"

#include <cstring>

namespace
{
    BraxGLproc GetProcAddress(const char* name)
    {
        if (name == nullptr)
            return nullptr;
        // Any name beginning with "wgl" is answered only from this layer's table, never by GLX.
        if (std::strncmp(name, "wgl", 3) == 0)
            return braxglGetWGLProcAddress(name);
        return braxglGLXGetProcAddress(name);
    }

    HGLRC GetCurrentContext(void)
    {
        if (!braxglLoadOpenGL32() || braxglGLX.getCurrentContext == nullptr)
            return nullptr;
        return reinterpret_cast<HGLRC>(braxglGLX.getCurrentContext());
    }

    HDC GetCurrentDC(void)
    {
        // Thread-local and static, so the returned HDC outlives the call and each thread has its
        // own; the next call on the same thread overwrites it.
        static thread_local BraxGLdeviceContext current;
        if (!braxglLoadOpenGL32() || braxglGLX.getCurrentDisplay == nullptr || braxglGLX.getCurrentDrawable == nullptr)
            return nullptr;
        current.display = braxglGLX.getCurrentDisplay();
        current.drawable = braxglGLX.getCurrentDrawable();
        // Null when no display is current, even if the library loaded.
        return current.display != nullptr ? &current : nullptr;
    }

    const BraxGLdriver systemDriver = {GetProcAddress, GetCurrentContext, GetCurrentDC};
}

const BraxGLdriver* braxglSystemDriver(void)
{
    return &systemDriver;
}
