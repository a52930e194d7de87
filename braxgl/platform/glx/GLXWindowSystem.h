#pragma once

// The context layer over GLX: hidden windows, pixel formats as GLX
// frame-buffer configurations, and rendering contexts. Every GLX request goes
// through the library's own display connection. X resources belong to the
// server, not to a connection, so a device context made on the caller's
// connection names a window this connection can draw into.

#include "GLX.h"

#include <braxgl/Window.h>

// The library's connection to the X server of $DISPLAY, opened on first use
// and kept: the server may reset when its last client leaves. Null when the
// display cannot be opened.
Display* braxglGLXDisplay(void);
// The connection if it is open, else null; never opens it.
Display* braxglGLXOpenDisplay(void);

// A pixel format is a frame-buffer configuration of the display's screen,
// numbered from 1 in glXGetFBConfigs order; null when there is no such format.
GLXFBConfig braxglGLXConfig(int pixelFormat);
// The pixel format set on a drawable; 0 when none is set.
int braxglGLXPixelFormatOf(XID drawable);
void braxglGLXForgetPixelFormat(XID drawable);

// The hidden window behind a device context, or null when the drawable is not one.
HWND braxglGLXHiddenWindowOf(HDC deviceContext);
// Gives a hidden window the visual of a pixel format: X fixes a window's visual
// when it creates the window, so the window is created again.
bool braxglGLXRecreateHiddenWindow(HWND window, XVisualInfo* visual);

// wglCreateContextAttribsARB: the attribute tokens are GLX's own values.
HGLRC braxglGLXCreateContextAttribs(HDC deviceContext, HGLRC shareContext, const int* attributes);

// The window system's operations (WindowSystem.h) over GLX.
int braxglGLXRegisterWindowClass(void);
void braxglGLXUnregisterWindowClass(void);
HWND braxglGLXCreateWindow(void);
void braxglGLXDestroyWindow(HWND window);
HDC braxglGLXGetDC(HWND window);
int braxglGLXChoosePixelFormat(HDC deviceContext, const PIXELFORMATDESCRIPTOR* descriptor);
int braxglGLXSetPixelFormat(HDC deviceContext, int pixelFormat, const PIXELFORMATDESCRIPTOR* descriptor);
unsigned long braxglGLXGetPixelFormatVisual(HDC deviceContext, int pixelFormat);
HGLRC braxglGLXCreateContext(HDC deviceContext);
int braxglGLXDeleteContext(HGLRC renderingContext);
int braxglGLXMakeCurrent(HDC deviceContext, HGLRC renderingContext);
int braxglGLXSwapBuffers(HDC deviceContext);

// Waits until the caller's connection has sent the requests that made its
// window, so that the library's connection finds the window.
void braxglGLXSyncCallersDisplay(HDC deviceContext);
