#pragma once

#include <braxgl/Types.h>

// The WGL functions this layer serves, by name; null for any other name. WGL
// names never go to glXGetProcAddress, which would answer for them all.
BraxGLproc braxglGetWGLProcAddress(const char* name);
