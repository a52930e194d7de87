#pragma once

#include <braxgl/Types.h>

// What the loader needs from the system's OpenGL: symbol lookup and the current
// contexts. The platform layer supplies the real one; tests put a fake in its
// place to decide what the "driver" offers.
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

// Counts the driver changes, so that private lookups can tell a stale pointer.
unsigned braxglGetDriverGeneration(void);

// The load step of every entry point: the driver's lookup by the entry point's own name.
BraxGLproc braxglGetProcAddress(const char* name);

// A pointer resolved privately on first use, resolved again while it is null
// or after the driver changed.
template <typename Function>
struct BraxGLprivateProc
{
    const char* name;
    Function function;
    unsigned generation;

    Function Get()
    {
        if (function == nullptr || generation != braxglGetDriverGeneration())
        {
            function = reinterpret_cast<Function>(braxglGetProcAddress(name));
            generation = braxglGetDriverGeneration();
        }
        return function;
    }
};
