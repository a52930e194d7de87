#pragma once

// The version of the current rendering context, read from its GL_VERSION
// string. Both need a current rendering context; without one the version is 0.0.
void braxglGetOpenGLVersion(unsigned* major, unsigned* minor);

// 1 when the current rendering context's version is at least major.minor, else 0.
int braxglIsVersionSupported(unsigned major, unsigned minor);
