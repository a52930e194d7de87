/*
 * Holds a replaceable window system; while none is set, the system's own one is returned.
 */
#include <braxgl/WindowSystem.h>

namespace
{
    const BraxGLwindowSystem* windowSystem = nullptr;
}

void braxglSetWindowSystem(const BraxGLwindowSystem* newWindowSystem)
{
    windowSystem = newWindowSystem;
}

const BraxGLwindowSystem* braxglGetWindowSystem(void)
{
    return windowSystem != nullptr ? windowSystem : braxglSystemWindowSystem();
}
