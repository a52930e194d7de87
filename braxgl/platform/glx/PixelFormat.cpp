/*
 * Presents GLX frame-buffer configurations as WGL-style pixel formats, each numbered by its
 * position in glXGetFBConfigs. Choosing turns a descriptor into GLX minimum sizes and prefers a
 * configuration whose visual matches the window's. Setting checks that visual, re-creates the
 * library's hidden window when it differs, and records the format in a drawable table.
 * braxglGLXConfig and the set and visual queries only look up the open connection, so
 * braxglGLXDisplay must have opened it first.
 */
#include "GLXWindowSystem.h"

#include "X11ErrorTrap.h"

#include <utility>
#include <vector>

namespace
{
    const int GLX_FBCONFIG_ID = 0x8013;

    // The pixel format of each drawable: X has no place for it on the window.
    std::vector<std::pair<XID, int>> pixelFormats;

    // GLX returns 0 on success; a failed query or a missing function gives 0, which callers read
    // as no visual or no id.
    int ConfigAttribute(Display* display, GLXFBConfig config, int attribute)
    {
        int value = 0;
        if (braxglGLX.getFBConfigAttrib == nullptr ||
            braxglGLX.getFBConfigAttrib(display, config, attribute, &value) != 0)
            return 0;
        return value;
    }

    // The drawable's visual; 0 when the drawable does not exist.
    VisualID WindowVisual(Display* display, XID drawable)
    {
        // The trap absorbs the error a missing window raises, so such a window yields 0.
        BraxGLX11ErrorTrap trap(display);
        XWindowAttributes attributes = {};
        Status status = XGetWindowAttributes(display, drawable, &attributes);
        if (trap.Failed() || status == 0 || attributes.visual == nullptr)
            return 0;
        return XVisualIDFromVisual(attributes.visual);
    }

    // The number of a configuration in glXGetFBConfigs order, from 1; 0 when absent.
    int PixelFormatOf(Display* display, GLXFBConfig config)
    {
        if (braxglGLX.getFBConfigs == nullptr)
            return 0;
        // Matches by configuration id, not by handle, since the configuration came from a separate
        // list; an id found at index 4 gives pixel format 5.
        int id = ConfigAttribute(display, config, GLX_FBCONFIG_ID);
        int count = 0;
        GLXFBConfig* configs = braxglGLX.getFBConfigs(display, DefaultScreen(display), &count);
        int pixelFormat = 0;
        for (int i = 0; i < count && pixelFormat == 0; ++i)
            if (ConfigAttribute(display, configs[i], GLX_FBCONFIG_ID) == id)
                pixelFormat = i + 1;
        if (configs != nullptr)
            XFree(configs);
        return pixelFormat;
    }

    void Remember(XID drawable, int pixelFormat)
    {
        // Forgetting first keeps at most one entry per drawable, which the lookup and the forget
        // function rely on by stopping at the first match.
        braxglGLXForgetPixelFormat(drawable);
        pixelFormats.emplace_back(drawable, pixelFormat);
    }
}

GLXFBConfig braxglGLXConfig(int pixelFormat)
{
    Display* display = braxglGLXOpenDisplay();
    if (display == nullptr || braxglGLX.getFBConfigs == nullptr || pixelFormat < 1)
        return nullptr;
    int count = 0;
    GLXFBConfig* configs = braxglGLX.getFBConfigs(display, DefaultScreen(display), &count);
    // Format n is entry n - 1: with 12 configurations, 12 gives configs[11] and 13 gives null. The
    // handle outlives the array that XFree releases.
    GLXFBConfig config = pixelFormat <= count ? configs[pixelFormat - 1] : nullptr;
    if (configs != nullptr)
        XFree(configs);
    return config;
}

int braxglGLXPixelFormatOf(XID drawable)
{
    for (const auto& entry : pixelFormats)
        if (entry.first == drawable)
            return entry.second;
    return 0;
}

void braxglGLXForgetPixelFormat(XID drawable)
{
    for (auto entry = pixelFormats.begin(); entry != pixelFormats.end(); ++entry)
        if (entry->first == drawable)
        {
            pixelFormats.erase(entry);
            return;
        }
}

int braxglGLXChoosePixelFormat(HDC deviceContext, const PIXELFORMATDESCRIPTOR* descriptor)
{
    Display* display = braxglGLXDisplay();
    if (display == nullptr || deviceContext == nullptr || descriptor == nullptr || braxglGLX.chooseFBConfig == nullptr)
        return 0;
    // The caller's window must have reached the server before this connection asks for its visual.
    braxglGLXSyncCallersDisplay(deviceContext);
    // Sizes are minimums, as with WGL. The colour bits count alpha too, which is
    // not asked for: a window of the screen's usual depth has none.
    int channel = descriptor->cColorBits / 4;
    const int attributes[] = {GLX_X_RENDERABLE, True,
                              GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT,
                              GLX_RENDER_TYPE, GLX_RGBA_BIT,
                              GLX_DOUBLEBUFFER, (descriptor->dwFlags & PFD_DOUBLEBUFFER) != 0 ? True : False,
                              GLX_RED_SIZE, channel,
                              GLX_GREEN_SIZE, channel,
                              GLX_BLUE_SIZE, channel,
                              GLX_DEPTH_SIZE, descriptor->cDepthBits,
                              GLX_STENCIL_SIZE, descriptor->cStencilBits,
                              None};
    int count = 0;
    GLXFBConfig* configs = braxglGLX.chooseFBConfig(display, DefaultScreen(display), attributes, &count);
    if (configs == nullptr)
        return 0;
    // The window's own visual first: X cannot change a window's visual.
    VisualID windowVisual = WindowVisual(display, deviceContext->drawable);
    // Without a visual match, glXChooseFBConfig's first entry is taken, which is its best by GLX's
    // sort order.
    GLXFBConfig chosen = count > 0 ? configs[0] : nullptr;
    for (int i = 0; i < count; ++i)
        if (static_cast<VisualID>(ConfigAttribute(display, configs[i], GLX_VISUAL_ID)) == windowVisual)
        {
            chosen = configs[i];
            break;
        }
    // Renumbered in glXGetFBConfigs order, so braxglGLXConfig finds the same configuration.
    int pixelFormat = chosen != nullptr ? PixelFormatOf(display, chosen) : 0;
    XFree(configs);
    return pixelFormat;
}

// The descriptor is unused: the format number alone decides the configuration.
int braxglGLXSetPixelFormat(HDC deviceContext, int pixelFormat, const PIXELFORMATDESCRIPTOR*)
{
    Display* display = braxglGLXOpenDisplay();
    GLXFBConfig config = braxglGLXConfig(pixelFormat);
    if (display == nullptr || deviceContext == nullptr || config == nullptr)
        return 0;
    braxglGLXSyncCallersDisplay(deviceContext);
    VisualID configVisual = static_cast<VisualID>(ConfigAttribute(display, config, GLX_VISUAL_ID));
    // A configuration without a visual cannot draw into a window.
    if (configVisual == 0)
        return 0;
    if (WindowVisual(display, deviceContext->drawable) != configVisual)
    {
        // Only the library's own hidden windows can be made again with another visual.
        HWND window = braxglGLXHiddenWindowOf(deviceContext);
        XVisualInfo* visual = braxglGLX.getVisualFromFBConfig != nullptr
                                  ? braxglGLX.getVisualFromFBConfig(display, config)
                                  : nullptr;
        // A caller's window with another visual fails here with 0; it must be made again with the
        // visual from braxglGetVisualId.
        bool recreated = window != nullptr && visual != nullptr && braxglGLXRecreateHiddenWindow(window, visual);
        if (visual != nullptr)
            XFree(visual);
        if (!recreated)
            return 0;
    }
    // deviceContext points into the hidden window's record, so after re-creation this stores the
    // replacement's drawable.
    Remember(deviceContext->drawable, pixelFormat);
    return 1;
}

// The device context is unused: the visual depends only on the format, and is 0 without an open
// connection or for an unknown format.
unsigned long braxglGLXGetPixelFormatVisual(HDC, int pixelFormat)
{
    Display* display = braxglGLXOpenDisplay();
    GLXFBConfig config = braxglGLXConfig(pixelFormat);
    if (display == nullptr || config == nullptr)
        return 0;
    return static_cast<unsigned long>(ConfigAttribute(display, config, GLX_VISUAL_ID));
}
