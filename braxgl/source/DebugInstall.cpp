#include "DebugInstall.h"

#include "DebugOutput.h"

#include <cstring>

void braxglInstallDebugWrappers(const BraxGLsection&)
{
    // The seam for the generated call wrappers: for each of the section's
    // entry points whose hasDebugWrapper is set, the public pointer gets the
    // wrapper, which reaches the driver through the driver pointer. Until
    // they are generated, debug contexts call the driver directly.
}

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
