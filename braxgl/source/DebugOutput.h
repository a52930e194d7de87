#pragma once

#include <braxgl/Context.h>

// The emulated GL_ARB_debug_output of debug contexts whose driver does not
// offer it (or that ask for the emulation). Each call works on the context the
// calling thread owns and does nothing on a thread that owns none.

void BRAXGL_APIENTRY braxglDebugMessageControlARB(GLenum source, GLenum type, GLenum severity, GLsizei count,
                                                  const GLuint* ids, GLboolean enabled);
void BRAXGL_APIENTRY braxglDebugMessageInsertARB(GLenum source, GLenum type, GLuint id, GLenum severity,
                                                 GLsizei length, const GLchar* text);
void BRAXGL_APIENTRY braxglDebugMessageCallbackARB(GLDEBUGPROCARB callback, const void* userParam);
GLuint BRAXGL_APIENTRY braxglGetDebugMessageLogARB(GLuint count, GLsizei bufferSize, GLenum* sources, GLenum* types,
                                                   GLuint* ids, GLenum* severities, GLsizei* lengths,
                                                   GLchar* messageLog);

// Back to the state of a new context: request fields, owner, hook and
// emulation flag 0, no callback, empty log, LOW messages off and the others on.
// The ring's old records are not freed.
void BraxGLcontext_ResetDebugOutput(BraxGLcontext* context);
// Frees the texts of the logged messages and empties the log.
void BraxGLcontext_FreeDebugLog(BraxGLcontext* context);
