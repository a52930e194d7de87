/*
 * Serves the rendering-context half of a WGL-style window-system layer on top of GLX: creating,
 * deleting, making current and swapping, all keyed by HDC and HGLRC handles. An HGLRC is a
 * GLXContext cast to the opaque handle and back, and an HDC carries a display and a drawable whose
 * pixel format picks the GLXFBConfig. Every function works on the library's own connection from
 * braxglGLXOpenDisplay and the pointers in braxglGLX, giving null or 0 when any of them is
 * missing. The requests that touch a window or config run inside a BraxGLX11ErrorTrap, so an X
 * error becomes a failed result.
 */
#include "GLXWindowSystem.h"

#include "X11ErrorTrap.h"

namespace
{
    GLXContext ToGLX(HGLRC context)
    {
        return reinterpret_cast<GLXContext>(context);
    }

    HGLRC FromGLX(GLXContext context)
    {
        return reinterpret_cast<HGLRC>(context);
    }

    GLXFBConfig ConfigOf(HDC deviceContext)
    {
        // A null device context gives no config, which makes both create functions return null
        // before any GLX request.
        return deviceContext != nullptr ? braxglGLXConfig(braxglGLXPixelFormatOf(deviceContext->drawable)) : nullptr;
    }
}

HGLRC braxglGLXCreateContext(HDC deviceContext)
{
    Display* display = braxglGLXOpenDisplay();
    GLXFBConfig config = ConfigOf(deviceContext);
    if (display == nullptr || config == nullptr || braxglGLX.createNewContext == nullptr)
        return nullptr;
    BraxGLX11ErrorTrap trap(display);
    // No share list, and True asks GLX for a direct-rendering context.
    GLXContext context = braxglGLX.createNewContext(display, config, GLX_RGBA_TYPE, nullptr, True);
    // A context that comes back together with an X error is destroyed, so the caller only ever
    // sees null and nothing is left behind on the server.
    if (trap.Failed() && context != nullptr)
    {
        braxglGLX.destroyContext(display, context);
        context = nullptr;
    }
    return FromGLX(context);
}

HGLRC braxglGLXCreateContextAttribs(HDC deviceContext, HGLRC shareContext, const int* attributes)
{
    Display* display = braxglGLXOpenDisplay();
    GLXFBConfig config = ConfigOf(deviceContext);
    if (display == nullptr || config == nullptr || braxglGLX.createContextAttribsARB == nullptr)
        return nullptr;
    // A version or profile the driver cannot make is an X error, not a crash.
    BraxGLX11ErrorTrap trap(display);
    // The share handle and the attribute list pass through unchanged.
    GLXContext context = braxglGLX.createContextAttribsARB(display, config, ToGLX(shareContext), True, attributes);
    if (trap.Failed() && context != nullptr)
    {
        braxglGLX.destroyContext(display, context);
        context = nullptr;
    }
    return FromGLX(context);
}

// Returns 1 on success; 0 when a handle, the display or a GLX function is missing, or when the
// server reports an error.
int braxglGLXDeleteContext(HGLRC renderingContext)
{
    Display* display = braxglGLXOpenDisplay();
    if (display == nullptr || renderingContext == nullptr || braxglGLX.destroyContext == nullptr)
        return 0;
    BraxGLX11ErrorTrap trap(display);
    // Deleting a context also releases it from the thread it is current on, as WGL does.
    if (braxglGLX.getCurrentContext != nullptr && braxglGLX.makeContextCurrent != nullptr &&
        braxglGLX.getCurrentContext() == ToGLX(renderingContext))
        braxglGLX.makeContextCurrent(display, None, None, nullptr);
    braxglGLX.destroyContext(display, ToGLX(renderingContext));
    return trap.Failed() ? 0 : 1;
}

int braxglGLXMakeCurrent(HDC deviceContext, HGLRC renderingContext)
{
    Display* display = braxglGLXOpenDisplay();
    if (display == nullptr || braxglGLX.makeContextCurrent == nullptr)
        return renderingContext == nullptr ? 1 : 0;
    if (renderingContext == nullptr)
        return braxglGLX.makeContextCurrent(display, None, None, nullptr) ? 1 : 0;
    // As with WGL, a window takes a context only once it has a pixel format;
    // this also keeps GLX away from windows that do not exist.
    if (deviceContext == nullptr || braxglGLXPixelFormatOf(deviceContext->drawable) == 0)
        return 0;
    // Requests on the caller's connection are not ordered with those on the library's, so the
    // caller's display is flushed first for its window to exist on the server.
    braxglGLXSyncCallersDisplay(deviceContext);
    BraxGLX11ErrorTrap trap(display);
    // The one drawable serves as both draw and read target.
    Bool made = braxglGLX.makeContextCurrent(display, deviceContext->drawable, deviceContext->drawable,
                                             ToGLX(renderingContext));
    // Success needs both a true result and no X error, e.g. a window destroyed meanwhile fails
    // here.
    return made && !trap.Failed() ? 1 : 0;
}

int braxglGLXSwapBuffers(HDC deviceContext)
{
    Display* display = braxglGLXOpenDisplay();
    if (display == nullptr || deviceContext == nullptr || braxglGLX.swapBuffers == nullptr)
        return 0;
    BraxGLX11ErrorTrap trap(display);
    braxglGLX.swapBuffers(display, deviceContext->drawable);
    return trap.Failed() ? 0 : 1;
}

void braxglGLXSyncCallersDisplay(HDC deviceContext)
{
    Display* callers = deviceContext != nullptr ? static_cast<Display*>(deviceContext->display) : nullptr;
    // On the library's own connection there is nothing extra to flush: the trap's constructor
    // already syncs it.
    if (callers != nullptr && callers != braxglGLXOpenDisplay())
        XSync(callers, False);
}
