#include "DebugWrapper.h"

#include <braxgl/Debug.h>

namespace
{
    const GLenum DEBUG_SOURCE_API = 0x8246;
    const GLenum DEBUG_TYPE_ERROR = 0x824C;
    const GLenum DEBUG_SEVERITY_HIGH = 0x9146;
}

void braxglCallDebugHook(const char* entryPointName)
{
    if (BraxGLcallHook hook = braxglGetCallHook())
        hook(entryPointName);
}

void braxglReportDebugCallError(const char* entryPointName)
{
    // One reading, never a loop: further errors a driver keeps stay pending for
    // the next call to discard.
    GLenum error = braxglDriver_glGetError();
    if (error == 0)
        return;
    // The longest error name and entry-point name make 81 characters: never cut.
    char message[1024];
    int length = braxglSnprintf(message, sizeof message, "%s in %s.", braxglGetErrorString(error), entryPointName);
    braxglDriver_glDebugMessageInsertARB(DEBUG_SOURCE_API, DEBUG_TYPE_ERROR, 0, DEBUG_SEVERITY_HIGH, length, message);
}
