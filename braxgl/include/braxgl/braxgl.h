#pragma once

// braxgl: every OpenGL 1.0 to 4.2, extension and WGL entry point as a pointer
// named after it (glClear, glBindFramebufferEXT, wglSwapIntervalEXT), and one
// support flag per extension (BraxGL_ARB_texture_float, BraxGL_WGL_EXT_swap_control),
// and the constants of the versions and extensions (GL_TEXTURE_2D).
// Test an extension's flag, or the version, before calling its entry points:
// pointers of what the driver does not offer stay null.
//
// Never include the system's OpenGL headers beside this one, and never link
// libGL: the pointers carry the same names as the functions those declare.

#include <braxgl/Types.h>
#include <braxgl/Enums.h>
#include <braxgl/EntryPoints.h>
#include <braxgl/ExtensionFlags.h>
#include <braxgl/Context.h>
#include <braxgl/Error.h>
#include <braxgl/Extensions.h>
#include <braxgl/Version.h>
#include <braxgl/Window.h>
#include <braxgl/Debug.h>
