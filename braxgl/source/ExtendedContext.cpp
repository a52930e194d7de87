/*
 * Replaces a context's basic rendering context with one made through wglCreateContextAttribsARB
 * from the attributes the context record asks for. The attribute list is built first, and the new
 * context is created without a share context. It is made current when the record belongs to the
 * calling thread, and only then is the basic context deleted.
 */
#include "ContextRecord.h"

#include <braxgl/WindowSystem.h>

#include "ContextList.h"
#include "DriverLookup.h"
#include "Error.h"

namespace
{
    // The WGL_ARB_create_context tokens; GLX_ARB_create_context uses the same values.
    const int CONTEXT_MAJOR_VERSION = 0x2091;
    const int CONTEXT_MINOR_VERSION = 0x2092;
    const int CONTEXT_FLAGS = 0x2094;
    const int CONTEXT_PROFILE_MASK = 0x9126;
    const int CONTEXT_DEBUG_BIT = 0x1;
    const int CONTEXT_FORWARD_COMPATIBLE_BIT = 0x2;
    const int CONTEXT_CORE_PROFILE_BIT = 0x1;
    const int CONTEXT_COMPATIBILITY_PROFILE_BIT = 0x2;
    const int CONTEXT_ES2_PROFILE_BIT = 0x4;

    typedef HGLRC (BRAXGL_APIENTRY* CreateContextAttribs)(HDC deviceContext, HGLRC shareContext, const int* attributes);
}

int braxglBuildContextAttribList(const BraxGLcontext* context, int list[BraxGL_CONTEXT_ATTRIB_LIST_SIZE])
{
    uint32_t major = context->majorVersion;
    uint32_t minor = context->minorVersion;
    // Profiles apply from version 3.2 on, so a 3.1 request gets a profile mask only when it asks
    // for ES2.
    bool atLeast32 = major > 3 || (major == 3 && minor >= 2);
    int flags = 0;
    if (context->debug)
        flags |= CONTEXT_DEBUG_BIT;
    if (context->forwardCompatible && major >= 3)
        flags |= CONTEXT_FORWARD_COMPATIBLE_BIT;
    int profile = 0;
    // Forward compatibility takes priority over ES2, and ES2 takes priority over the compatibility
    // profile.
    if (context->forwardCompatible && atLeast32)
        profile = CONTEXT_CORE_PROFILE_BIT;
    else if (!context->forwardCompatible && context->es2Profile)
        profile = CONTEXT_ES2_PROFILE_BIT;
    else if (!context->forwardCompatible && atLeast32)
        profile = CONTEXT_COMPATIBILITY_PROFILE_BIT;

    // Example: a forward-compatible 3.3 request sets the forward-compatible flag and the core
    // profile, giving 9 ints that end in 0; a 2.1 request without ES2 has no profile pair and
    // gives 7.
    int count = 0;
    list[count++] = CONTEXT_MAJOR_VERSION;
    list[count++] = static_cast<int>(major);
    list[count++] = CONTEXT_MINOR_VERSION;
    list[count++] = static_cast<int>(minor);
    list[count++] = CONTEXT_FLAGS;
    list[count++] = flags;
    if (profile != 0)
    {
        list[count++] = CONTEXT_PROFILE_MASK;
        list[count++] = profile;
    }
    list[count++] = 0;
    // The count includes the terminating 0.
    return count;
}

bool BraxGLcontext_EnabledExtendedContext(void)
{
    BraxGLcontext* context = braxglCurrentContext;
    CreateContextAttribs create =
        reinterpret_cast<CreateContextAttribs>(braxglGetProcAddress("wglCreateContextAttribsARB"));
    if (create == nullptr)
    {
        braxglPostError("BraxGLcontext_EnabledExtendedContext", 1,
                        "Failed to retrieve pointer to wglCreateContextAttribsARB().");
        return false;
    }
    int list[BraxGL_CONTEXT_ATTRIB_LIST_SIZE];
    braxglBuildContextAttribList(context, list);
    // Passing no share context means the new context shares no objects with the basic one.
    HGLRC extended = create(context->deviceContext, nullptr, list);
    if (extended == nullptr)
    {
        braxglPostError("BraxGLcontext_EnabledExtendedContext", 1, "Failed to create OpenGL 3+ context.");
        return false;
    }

    const BraxGLwindowSystem* windowSystem = braxglGetWindowSystem();
    HGLRC basic = context->renderingContext;
    if (braxglGetThreadContext() == context && !windowSystem->makeCurrent(context->deviceContext, extended))
    {
        // A context that cannot be made current is no context: keep drawing with the basic one.
        windowSystem->deleteContext(extended);
        windowSystem->makeCurrent(context->deviceContext, basic);
        braxglPostError("BraxGLcontext_EnabledExtendedContext", 1, "Failed to create OpenGL 3+ context.");
        return false;
    }
    // The record points at the new context before the old one is deleted, so it never holds a
    // deleted handle.
    context->renderingContext = extended;
    windowSystem->deleteContext(basic);
    return true;
}
