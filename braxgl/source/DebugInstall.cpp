/*
 * Puts debug wrappers in place of the public function pointers of a section's entry points, and
 * maps the debug-output extension names to their emulations. Only entry points that have a wrapper
 * and whose driver function loaded are touched.
 */
#include "DebugInstall.h"

#include "DebugOutput.h"

#include <cstring>

void braxglInstallDebugWrappers(const BraxGLsection& section)
{
    for (unsigned i = 0; i < section.entryPointCount; ++i)
    {
        const BraxGLentryPoint& entryPoint = braxglEntryPoints[section.firstEntryPoint + i];
        if (!entryPoint.hasDebugWrapper)
            continue;
        // The pointers have the entry points' own types; the table only knows their addresses.
        BraxGLproc driver = nullptr;
        std::memcpy(&driver, entryPoint.driverPointer, sizeof driver);
        // An entry point the driver lacks keeps its public pointer, so no wrapper stands in front
        // of a null driver function.
        if (driver == nullptr)
            continue;
        BraxGLproc wrapper = *entryPoint.debugWrapper;
        // Copied bytewise, as the public pointer has the entry point's own type.
        std::memcpy(entryPoint.publicPointer, &wrapper, sizeof wrapper);
    }
}

// Null for any other name; name must not be null.
BraxGLproc braxglGetDebugOutputEmulation(const char* name)
{
    struct Emulation
    {
        const char* name;
        BraxGLproc function;
    };
    static const Emulation emulations[] = {
        {"glDebugMessageControlARB", reinterpret_cast<BraxGLproc>(&braxglDebugMessageControlARB)},
        {"glDebugMessageInsertARB", reinterpret_cast<BraxGLproc>(&braxglDebugMessageInsertARB)},
        {"glDebugMessageCallbackARB", reinterpret_cast<BraxGLproc>(&braxglDebugMessageCallbackARB)},
        {"glGetDebugMessageLogARB", reinterpret_cast<BraxGLproc>(&braxglGetDebugMessageLogARB)},
    };
    for (const Emulation& emulation : emulations)
        if (std::strcmp(emulation.name, name) == 0)
            return emulation.function;
    return nullptr;
}
