#pragma once

#include <braxgl/Types.h>

// The library's own glEnable, glDisable, glIsEnabled and state getters. They
// answer the emulated debug-output state themselves while the current context
// emulates GL_ARB_debug_output, and pass everything else to the driver.
void BRAXGL_APIENTRY braxglEnable(GLenum cap);
void BRAXGL_APIENTRY braxglDisable(GLenum cap);
GLboolean BRAXGL_APIENTRY braxglIsEnabled(GLenum cap);
void BRAXGL_APIENTRY braxglGetBooleanv(GLenum pname, GLboolean* params);
void BRAXGL_APIENTRY braxglGetIntegerv(GLenum pname, GLint* params);
void BRAXGL_APIENTRY braxglGetFloatv(GLenum pname, GLfloat* params);
void BRAXGL_APIENTRY braxglGetDoublev(GLenum pname, GLdouble* params);
void BRAXGL_APIENTRY braxglGetPointerv(GLenum pname, void** params);
