/*
 * Holds the process-wide driver override and a change counter, which private lookups compare to
 * know when to resolve their pointers again.
 */
#include "DriverLookup.h"

namespace
{
    const BraxGLdriver* driver = nullptr;
    unsigned generation = 1;
}

void braxglSetDriver(const BraxGLdriver* newDriver)
{
    driver = newDriver;
    ++generation;
}

const BraxGLdriver* braxglGetDriver(void)
{
    return driver != nullptr ? driver : braxglSystemDriver();
}

unsigned braxglGetDriverGeneration(void)
{
    return generation;
}

BraxGLproc braxglGetProcAddress(const char* name)
{
    return braxglGetDriver()->getProcAddress(name);
}
