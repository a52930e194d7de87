/*
 * Builds and tears down a context record: attributes are parsed, a hidden window is made, a pixel
 * format is chosen and set on it, and a basic rendering context is created. braxglDummyWindowCount
 * ties the window class to the hidden windows: it is registered before the first one and
 * unregistered after the last one goes. Every failure in construction posts an error and runs the
 * destructor, which clears the handles so a second run has nothing left to release.
 */
#include "ContextRecord.h"

#include <braxgl/WindowSystem.h>

#include "DebugOutput.h"
#include "Error.h"

uint32_t braxglDummyWindowCount = 0;

void braxglParseContextAttributes(const int32_t* attributes, BraxGLcontext* context)
{
    // Only (0, 0) ends the list: a pair with id 0 and another value is skipped like any unknown id.
    for (const int32_t* pair = attributes; pair[0] != 0 || pair[1] != 0; pair += 2)
    {
        int32_t value = pair[1];
        switch (pair[0])
        {
        // Values are cast unchecked: a version of -1 becomes 4294967295.
        case BraxGL_CONTEXT_MAJOR_VERSION: context->majorVersion = static_cast<uint32_t>(value); break;
        case BraxGL_CONTEXT_MINOR_VERSION: context->minorVersion = static_cast<uint32_t>(value); break;
        case BraxGL_CONTEXT_SINGLE_BUFFER: context->singleBuffer = value != 0; break;
        case BraxGL_CONTEXT_DEBUG: context->debug = value != 0; break;
        case BraxGL_CONTEXT_FORWARD_COMPATIBLE: context->forwardCompatible = value != 0; break;
        case BraxGL_CONTEXT_ES2_PROFILE: context->es2Profile = value != 0; break;
        // Stored as given, without any range check.
        case BraxGL_CONTEXT_DEBUG_OUTPUT_MODE: context->debugOutputMode = value; break;
        default: break;
        }
    }
    // A forward-compatible context has no ES2 profile.
    context->es2Profile = context->es2Profile && !context->forwardCompatible;
}

void BraxGLcontext_CreateDummyWindow(BraxGLcontext* context)
{
    const BraxGLwindowSystem* windowSystem = braxglGetWindowSystem();
    // The class is registered only for the first window; if that fails, dummyWindow keeps the null
    // the constructor set.
    if (braxglDummyWindowCount == 0 && !windowSystem->registerWindowClass())
        return;
    context->dummyWindow = windowSystem->createWindow();
    if (context->dummyWindow != nullptr)
        ++braxglDummyWindowCount;
    else if (braxglDummyWindowCount == 0)
        windowSystem->unregisterWindowClass();
}

void BraxGLcontext_ctor(BraxGLcontext* context, const int32_t* attributes)
{
    const BraxGLwindowSystem* windowSystem = braxglGetWindowSystem();
    // The handles are cleared before the first step that can fail, so the destructor never sees
    // stale values.
    BraxGLcontext_ResetDebugOutput(context);
    context->dummyWindow = nullptr;
    context->deviceContext = nullptr;
    context->renderingContext = nullptr;
    context->pixelFormat = 0;
    if (attributes != nullptr)
        braxglParseContextAttributes(attributes, context);

    BraxGLcontext_CreateDummyWindow(context);
    if (context->dummyWindow != nullptr)
        context->deviceContext = windowSystem->getDC(context->dummyWindow);

    PIXELFORMATDESCRIPTOR& descriptor = context->pixelFormatDescriptor;
    // Zeroed first so every field not set below is 0; double buffering is requested unless
    // singleBuffer was asked for.
    descriptor = {};
    descriptor.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    descriptor.nVersion = 1;
    descriptor.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | (context->singleBuffer ? 0 : PFD_DOUBLEBUFFER);
    descriptor.iPixelType = PFD_TYPE_RGBA;
    descriptor.cColorBits = 32;
    descriptor.cDepthBits = 24;
    descriptor.cStencilBits = 8;
    descriptor.iLayerType = PFD_MAIN_PLANE;
    // Without a hidden window there is nothing to choose a format for.
    if (context->deviceContext != nullptr)
        context->pixelFormat = windowSystem->choosePixelFormat(context->deviceContext, &descriptor);

    // 0 means no format: either there was no hidden window or none matched the descriptor.
    if (context->pixelFormat == 0)
    {
        braxglPostError("BraxGLcontext_ctor", 1,
                        "Error constructing context. Failed to find suitable pixel format.");
        BraxGLcontext_dtor(context);
        return;
    }
    if (!windowSystem->setPixelFormat(context->deviceContext, context->pixelFormat, &descriptor))
    {
        braxglPostError("BraxGLcontext_ctor", 1, "Error constructing context. Failed to set pixel format.");
        BraxGLcontext_dtor(context);
        return;
    }
    // The basic context; attribute-based contexts are made later from this one's device context.
    context->renderingContext = windowSystem->createContext(context->deviceContext);
    if (context->renderingContext == nullptr)
    {
        braxglPostError("BraxGLcontext_ctor", 1,
                        "Error constructing context. Failed to create rendering context from device context.");
        BraxGLcontext_dtor(context);
    }
}

void BraxGLcontext_dtor(BraxGLcontext* context)
{
    if (context == nullptr)
        return;
    const BraxGLwindowSystem* windowSystem = braxglGetWindowSystem();
    // Deleted before the window it was made on is destroyed.
    if (context->renderingContext != nullptr)
        windowSystem->deleteContext(context->renderingContext);
    // Only a record that holds a window may take one off the count, or a second run would.
    if (context->dummyWindow != nullptr && braxglDummyWindowCount > 0)
    {
        --braxglDummyWindowCount;
        windowSystem->destroyWindow(context->dummyWindow);
        if (braxglDummyWindowCount == 0)
            windowSystem->unregisterWindowClass();
    }
    // Cleared so a second run skips both releases.
    context->dummyWindow = nullptr;
    context->deviceContext = nullptr;
    context->renderingContext = nullptr;
    context->pixelFormat = 0;
    BraxGLcontext_FreeDebugLog(context);
}
