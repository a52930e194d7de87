/*
 * Loads the system's libGL once and fills the shared braxglGLX table: core GLX functions from its
 * exports, and extension functions through glXGetProcAddressARB. Also resolves any OpenGL name for
 * the driver, and tests the display's GLX extension string for an exact name.
 */
#include "GLX.h"

#include "OpenGLLibrary.h"

#include <cstring>
#include <dlfcn.h>

BraxGLglx braxglGLX = {};

namespace
{
    template <typename Function>
    void Resolve(Function& function, const char* name)
    {
        function = reinterpret_cast<Function>(dlsym(braxglGLX.library, name));
    }

    // glXGetProcAddressARB answers for unknown names too, so a non-null pointer here does not show
    // that the display offers the extension.
    template <typename Function>
    void ResolveExtension(Function& function, const char* name)
    {
        function = nullptr;
        if (braxglGLX.getProcAddressARB != nullptr)
            function = reinterpret_cast<Function>(braxglGLX.getProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
    }
}

bool braxglLoadOpenGL32(void)
{
    // Once the handle is stored, every later call returns true without loading again; a failed
    // dlopen leaves it null, so the next call retries.
    if (braxglGLX.library != nullptr)
        return true;
    void* library = dlopen("libGL.so.1", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return false;
    // Stored before resolving because Resolve reads the handle, and getProcAddressARB is resolved
    // ahead of the ResolveExtension calls that need it.
    braxglGLX.library = library;
    Resolve(braxglGLX.getProcAddressARB, "glXGetProcAddressARB");
    Resolve(braxglGLX.getCurrentContext, "glXGetCurrentContext");
    Resolve(braxglGLX.getCurrentDisplay, "glXGetCurrentDisplay");
    Resolve(braxglGLX.getCurrentDrawable, "glXGetCurrentDrawable");
    Resolve(braxglGLX.queryExtensionsString, "glXQueryExtensionsString");
    Resolve(braxglGLX.queryDrawable, "glXQueryDrawable");
    Resolve(braxglGLX.getFBConfigs, "glXGetFBConfigs");
    Resolve(braxglGLX.chooseFBConfig, "glXChooseFBConfig");
    Resolve(braxglGLX.getFBConfigAttrib, "glXGetFBConfigAttrib");
    Resolve(braxglGLX.getVisualFromFBConfig, "glXGetVisualFromFBConfig");
    Resolve(braxglGLX.createNewContext, "glXCreateNewContext");
    Resolve(braxglGLX.destroyContext, "glXDestroyContext");
    Resolve(braxglGLX.makeContextCurrent, "glXMakeContextCurrent");
    Resolve(braxglGLX.swapBuffers, "glXSwapBuffers");
    ResolveExtension(braxglGLX.createContextAttribsARB, "glXCreateContextAttribsARB");
    ResolveExtension(braxglGLX.swapIntervalEXT, "glXSwapIntervalEXT");
    ResolveExtension(braxglGLX.swapIntervalMESA, "glXSwapIntervalMESA");
    ResolveExtension(braxglGLX.getSwapIntervalMESA, "glXGetSwapIntervalMESA");
    return true;
}

BraxGLproc braxglGLXGetProcAddress(const char* name)
{
    if (!braxglLoadOpenGL32())
        return nullptr;
    BraxGLproc function = reinterpret_cast<BraxGLproc>(dlsym(braxglGLX.library, name));
    if (function == nullptr && braxglGLX.getProcAddressARB != nullptr)
        function = braxglGLX.getProcAddressARB(reinterpret_cast<const GLubyte*>(name));
    return function;
}

bool braxglHasGLXExtension(Display* display, const char* name)
{
    if (display == nullptr || braxglGLX.queryExtensionsString == nullptr)
        return false;
    const char* extensions = braxglGLX.queryExtensionsString(display, DefaultScreen(display));
    if (extensions == nullptr)
        return false;
    size_t length = std::strlen(name);
    // Only whole names count. Searching for GLX_EXT_swap_control in "GLX_EXT_swap_control_tear
    // GLX_EXT_swap_control" first hits a match followed by '_', which is rejected. The search then
    // resumes one character on and accepts the second hit, which has a space before it and the
    // terminator after it.
    for (const char* found = std::strstr(extensions, name); found != nullptr; found = std::strstr(found + 1, name))
    {
        bool starts = found == extensions || found[-1] == ' ';
        bool ends = found[length] == '\0' || found[length] == ' ';
        if (starts && ends)
            return true;
    }
    return false;
}
