#pragma once

#include "Sections.h"

// Where contexts created with the debug attribute meet the debug call wrappers
// and the emulated GL_ARB_debug_output.

// Points the public pointers of a section's own entry points at their call
// wrappers, in the section's order. Entry points that keep the driver's function
// in debug contexts keep it, and a pointer the driver left null stays null: a
// wrapper around nothing would only move the crash into the library.
void braxglInstallDebugWrappers(const BraxGLsection& section);

// The emulation of one GL_ARB_debug_output entry point, or null when there is none.
BraxGLproc braxglGetDebugOutputEmulation(const char* name);
