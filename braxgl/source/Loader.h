#pragma once

#include "Sections.h"

// Resolves every OpenGL and WGL entry point the library knows for the current
// rendering context and sets the extension flags. Returns 0, loads nothing and
// posts an error when no rendering context is current; the caller must treat
// that as its own failure. Otherwise returns 1.
int braxglInitAPI(unsigned char debug);

// The OpenGL part: core, version, extension and compatibility sections in order.
void braxglInitGLAPI(unsigned char debug);
// The entry points the core profile removed, whatever the context's profile.
void braxglInitCompatibilityAPI(unsigned char debug);
// The WGL extensions.
void braxglInitWGLAPI(unsigned char debug);
// One shared loader: an ARB extension whose entry points became core under the same names.
void braxglInitARBExtension(const BraxGLsection& loader, unsigned char debug);
