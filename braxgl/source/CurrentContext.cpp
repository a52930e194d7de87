#include "ContextRecord.h"

#include <braxgl/Window.h>
#include <braxgl/WindowSystem.h>

#include "ContextList.h"

bool braxglMakeCurrent(void)
{
    // A thread owns at most one context: the one it owned gives it up first.
    uint32_t thread = braxglCurrentThreadId();
    if (BraxGLcontext* owned = braxglGetThreadContext())
        owned->ownerThread = 0;
    const BraxGLwindowSystem* windowSystem = braxglGetWindowSystem();
    BraxGLcontext* context = braxglCurrentContext;
    if (context == nullptr)
        return windowSystem->makeCurrent(nullptr, nullptr) != 0;
    context->ownerThread = thread;
    return windowSystem->makeCurrent(context->deviceContext, context->renderingContext) != 0;
}

void braxglSetCurrentDC(HDC deviceContext)
{
    const BraxGLwindowSystem* windowSystem = braxglGetWindowSystem();
    BraxGLcontext* context = braxglCurrentContext;
    if (context == nullptr || deviceContext == nullptr)
        return;
    // The results are not looked at: a window without the format's visual
    // refuses both, and the context stays current where it was.
    windowSystem->setPixelFormat(deviceContext, context->pixelFormat, &context->pixelFormatDescriptor);
    if (windowSystem->makeCurrent(deviceContext, context->renderingContext))
        context->deviceContext = deviceContext;
}

void braxglSwapBuffers(void)
{
    BraxGLcontext* context = braxglCurrentContext;
    if (context != nullptr && context->deviceContext != nullptr)
        braxglGetWindowSystem()->swapBuffers(context->deviceContext);
}

unsigned long braxglGetVisualId(void)
{
    BraxGLcontext* context = braxglCurrentContext;
    if (context == nullptr || context->deviceContext == nullptr)
        return 0;
    return braxglGetWindowSystem()->getPixelFormatVisual(context->deviceContext, context->pixelFormat);
}
