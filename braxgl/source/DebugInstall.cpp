#include "DebugInstall.h"

void braxglInstallDebugWrappers(const BraxGLsection&)
{
}

BraxGLproc braxglGetDebugOutputEmulation(const char*)
{
    return nullptr;
}
