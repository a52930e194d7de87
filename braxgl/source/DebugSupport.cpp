/*
 * Debugging helpers: names for standard GL error and framebuffer status codes, an snprintf that
 * reports truncation as -1, and the calling thread's call hook.
 */
#include <braxgl/Debug.h>

#include "ContextList.h"

#include <cstdarg>
#include <cstdio>

const char* braxglGetErrorString(GLenum code)
{
    switch (code)
    {
    // An unlisted code gets a fixed fallback string, never null.
    case 0: return "GL_NO_ERROR";
    case 0x500: return "GL_INVALID_ENUM";
    case 0x501: return "GL_INVALID_VALUE";
    case 0x502: return "GL_INVALID_OPERATION";
    case 0x505: return "GL_OUT_OF_MEMORY";
    default: return "Unknown Error";
    }
}

const char* braxglGetFramebufferStatusString(GLenum status)
{
    switch (status)
    {
    case 0x8CD5: return "GL_FRAMEBUFFER_COMPLETE";
    case 0x8CD6: return "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT";
    case 0x8CD7: return "GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT";
    case 0x8CD9: return "GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT";
    case 0x8CDA: return "GL_FRAMEBUFFER_INCOMPLETE_FORMATS_EXT";
    case 0x8CDB: return "GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER";
    case 0x8CDC: return "GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER";
    case 0x8CDD: return "GL_FRAMEBUFFER_UNSUPPORTED";
    default: return "Unknown";
    }
}

int braxglSnprintf(char* buffer, size_t size, const char* format, ...)
{
    // A null buffer together with size 0 asks only for the needed length, as vsnprintf allows. Any
    // other null buffer or zero size is refused with -1.
    bool measuring = buffer == nullptr && size == 0;
    if (!measuring && (buffer == nullptr || size == 0))
        return -1;
    va_list arguments;
    va_start(arguments, format);
    int length = std::vsnprintf(buffer, size, format, arguments);
    va_end(arguments);
    if (measuring || length < 0)
        return length;
    // Truncation returns -1: with size 4, "hello" needs 5 characters, so the buffer holds "hel"
    // and the result is -1.
    return static_cast<size_t>(length) < size ? length : -1;
}

BraxGLcallHook braxglGetCallHook(void)
{
    BraxGLcontext* context = braxglGetThreadContext();
    return context != nullptr ? context->callHook : nullptr;
}
