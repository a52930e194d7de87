#pragma once

#include <braxgl/Types.h>

// What context creation needs from the window system: the system's OpenGL
// library, the hidden window, pixel formats, rendering contexts and buffer
// swaps. The platform layer supplies the real one; tests put a fake in its
// place beside their fake driver (Driver.h). Results of 0 mean failure.
typedef struct BraxGLwindowSystem
{
    // Loads the system's OpenGL library; it stays loaded for the life of the process.
    int (*loadLibrary)(void);
    // The hidden windows' class, registered while at least one of them exists.
    int (*registerWindowClass)(void);
    void (*unregisterWindowClass)(void);
    // A window that is never shown, for the first rendering context.
    HWND (*createWindow)(void);
    void (*destroyWindow)(HWND window);
    HDC (*getDC)(HWND window);
    // The pixel format that best fits the descriptor, counted from 1; 0 when none fits.
    int (*choosePixelFormat)(HDC deviceContext, const PIXELFORMATDESCRIPTOR* descriptor);
    int (*setPixelFormat)(HDC deviceContext, int pixelFormat, const PIXELFORMATDESCRIPTOR* descriptor);
    // A rendering context for the device context's pixel format.
    HGLRC (*createContext)(HDC deviceContext);
    int (*deleteContext)(HGLRC renderingContext);
    // Null for both releases the calling thread's current context.
    int (*makeCurrent)(HDC deviceContext, HGLRC renderingContext);
    int (*swapBuffers)(HDC deviceContext);
    // The X visual a window needs to be drawn with the pixel format; 0 when none.
    unsigned long (*getPixelFormatVisual)(HDC deviceContext, int pixelFormat);
} BraxGLwindowSystem;

// The platform layer's window system.
const BraxGLwindowSystem* braxglSystemWindowSystem(void);

// Replaces the window system; null goes back to the platform's.
void braxglSetWindowSystem(const BraxGLwindowSystem* windowSystem);
const BraxGLwindowSystem* braxglGetWindowSystem(void);
