#pragma once

#include "Sections.h"

// Where contexts created with the debug attribute meet the debug call wrappers
// and the emulated GL_ARB_debug_output. The wrappers come later; until then a
// debug context keeps the driver's functions in its public pointers.

// Points the public pointers of a section's own entry points at their call
// wrappers; entry points without one keep the driver's function.
void braxglInstallDebugWrappers(const BraxGLsection& section);

// The emulation of one GL_ARB_debug_output entry point, or null when there is none.
BraxGLproc braxglGetDebugOutputEmulation(const char* name);
