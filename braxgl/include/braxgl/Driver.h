#pragma once

#include <braxgl/Types.h>

// What the library needs from the system's OpenGL: symbol lookup and the
// current contexts. The platform layer supplies the real one; tests and
// benchmarks put a fake in its place to decide what the "driver" offers.
typedef struct BraxGLdriver
{
    // An OpenGL or WGL entry point by name, or null.
    BraxGLproc (*getProcAddress)(const char* name);
    // The rendering context current on the calling thread, or null.
    HGLRC (*getCurrentContext)(void);
    // The device context current on the calling thread, or null.
    HDC (*getCurrentDC)(void);
} BraxGLdriver;

// The platform layer's driver.
const BraxGLdriver* braxglSystemDriver(void);

// Replaces the driver; null goes back to the system driver. Every pointer the
// library resolved privately through the old driver is resolved again.
void braxglSetDriver(const BraxGLdriver* driver);
const BraxGLdriver* braxglGetDriver(void);
