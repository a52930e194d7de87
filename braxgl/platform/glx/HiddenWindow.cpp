/*
 * Creates and destroys never-shown 1 x 1 X windows on the library's one display connection, which
 * is opened lazily and kept. Each window record embeds the device context handed out as its HDC,
 * so that pointer leads back to the record. A list of every record lets braxglGLXHiddenWindowOf
 * tell hidden windows from the caller's. Re-creating a window for another visual swaps only the
 * drawable inside the record, so an HDC already handed out stays valid.
 */
#include "GLXWindowSystem.h"

#include "X11ErrorTrap.h"

#include <cstdlib>

struct BraxGLwindow
{
    BraxGLdeviceContext deviceContext;
    Colormap colormap;  // made for a visual other than the screen's default; 0 otherwise
    BraxGLwindow* next; // every hidden window, so that a device context can be told for one
};

namespace
{
    // Set only by braxglGLXDisplay; the functions below that use it directly expect it to be open
    // already.
    Display* display = nullptr;
    BraxGLwindow* windows = nullptr;

    Window CreateWindow(Visual* visual, int depth, Colormap colormap)
    {
        XSetWindowAttributes attributes = {};
        unsigned long mask = 0;
        // A visual other than the default needs its own colormap, and setting the border pixel
        // keeps the window from taking the root's border, which may not match the depth.
        if (colormap != 0)
        {
            attributes.colormap = colormap;
            attributes.border_pixel = 0;
            mask = CWColormap | CWBorderPixel;
        }
        // X refuses a size of 0; the window is never shown, so 1 x 1 serves.
        BraxGLX11ErrorTrap trap(display);
        Window window = XCreateWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, depth, InputOutput,
                                      visual, mask, &attributes);
        // The trap decides failure; a window id returned despite an error is destroyed, so callers
        // only ever see 0 for failure.
        if (!trap.Failed())
            return window;
        if (window != 0)
            XDestroyWindow(display, window);
        return 0;
    }
}

Display* braxglGLXDisplay(void)
{
    if (display == nullptr)
    {
        // The engine's update thread talks to X too: Xlib must know before the
        // process's first connection, which may well be this one.
        static const bool threadsReady = XInitThreads() != 0;
        (void)threadsReady;
        display = XOpenDisplay(nullptr);
    }
    return display;
}

Display* braxglGLXOpenDisplay(void)
{
    return display;
}

int braxglGLXRegisterWindowClass(void)
{
    return braxglGLXDisplay() != nullptr ? 1 : 0;
}

void braxglGLXUnregisterWindowClass(void)
{
    // Nothing to release: hidden windows need only the connection, which stays open.
}

HWND braxglGLXCreateWindow(void)
{
    if (braxglGLXDisplay() == nullptr)
        return nullptr;
    HWND window = static_cast<HWND>(std::calloc(1, sizeof(BraxGLwindow)));
    if (window == nullptr)
        return nullptr;
    int screen = DefaultScreen(display);
    window->deviceContext.display = display;
    window->deviceContext.drawable =
        CreateWindow(DefaultVisual(display, screen), DefaultDepth(display, screen), 0);
    if (window->deviceContext.drawable == 0)
    {
        std::free(window);
        return nullptr;
    }
    window->next = windows;
    windows = window;
    return window;
}

void braxglGLXDestroyWindow(HWND window)
{
    if (window == nullptr)
        return;
    // Unlinks through a pointer to each link, so the head needs no special case; a window not
    // found in the list is still destroyed and freed.
    for (BraxGLwindow** link = &windows; *link != nullptr; link = &(*link)->next)
        if (*link == window)
        {
            *link = window->next;
            break;
        }
    braxglGLXForgetPixelFormat(window->deviceContext.drawable);
    XDestroyWindow(display, window->deviceContext.drawable);
    if (window->colormap != 0)
        XFreeColormap(display, window->colormap);
    // Flushes so that the destroy requests reach the server without waiting for a later request on
    // this connection.
    XFlush(display);
    std::free(window);
}

HDC braxglGLXGetDC(HWND window)
{
    return window != nullptr ? &window->deviceContext : nullptr;
}

HWND braxglGLXHiddenWindowOf(HDC deviceContext)
{
    for (BraxGLwindow* window = windows; window != nullptr; window = window->next)
        if (&window->deviceContext == deviceContext)
            return window;
    return nullptr;
}

bool braxglGLXRecreateHiddenWindow(HWND window, XVisualInfo* visual)
{
    Colormap colormap = 0;
    {
        BraxGLX11ErrorTrap trap(display);
        colormap = XCreateColormap(display, DefaultRootWindow(display), visual->visual, AllocNone);
        if (trap.Failed())
            return false;
    }
    Window replacement = CreateWindow(visual->visual, visual->depth, colormap);
    if (replacement == 0)
    {
        XFreeColormap(display, colormap);
        return false;
    }
    // The old drawable and colormap are released only after the replacement exists, so on any
    // failure the window keeps its old drawable.
    braxglGLXForgetPixelFormat(window->deviceContext.drawable);
    XDestroyWindow(display, window->deviceContext.drawable);
    if (window->colormap != 0)
        XFreeColormap(display, window->colormap);
    window->deviceContext.drawable = replacement;
    window->colormap = colormap;
    return true;
}
