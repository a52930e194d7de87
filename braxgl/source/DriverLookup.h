#pragma once

#include <braxgl/Driver.h>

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
