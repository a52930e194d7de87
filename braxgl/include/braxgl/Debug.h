#pragma once

#include <braxgl/Context.h>
#include <braxgl/Types.h>

// Helpers of the debug call wrappers, and texts for the engine's messages.

// The name of an OpenGL error code ("GL_INVALID_ENUM"); "Unknown Error" for others.
const char* braxglGetErrorString(GLenum code);

// The name of a framebuffer status ("GL_FRAMEBUFFER_COMPLETE"); "Unknown" for others.
const char* braxglGetFramebufferStatusString(GLenum status);

// printf into a buffer of size bytes, cut to size - 1 characters and always
// terminated. Returns the characters written, or -1 when the text was cut. With
// a null buffer and size 0 it writes nothing and returns the length the whole
// text needs. A null buffer with another size, or a size of 0, gets -1.
int braxglSnprintf(char* buffer, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));

// The call hook of the context the calling thread owns, or null.
BraxGLcallHook braxglGetCallHook(void);
