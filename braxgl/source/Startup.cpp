/*
 * Creates the library's first context and undoes all of it on failure. braxglStartup loads the
 * system library and resets the context list. It then builds a zeroed record, makes it current and
 * lists it. Next it settles the requested version and checks the context-creation extension, and
 * it ends by loading the entry points. Every failure after the record is allocated goes through
 * Fail, which unlists, destroys and frees the record and clears the current context and the
 * extension list. braxglShutdown tears down the current context, the list, the last error and the
 * extension list.
 */
#include <braxgl/Context.h>

#include <braxgl/Extensions.h>
#include <braxgl/Version.h>
#include <braxgl/WindowSystem.h>

#include "ContextList.h"
#include "ContextRecord.h"
#include "Error.h"
#include "ExtensionList.h"
#include "Loader.h"

#include <cstdlib>

namespace
{
    // Every failed start-up ends here: no record, not listed, no current context.
    BraxGLcontext* Fail(BraxGLcontext* context)
    {
        // Removing a context the list does not hold does nothing, so this also serves failures
        // before AppendCurrent.
        BraxGLContextList_Remove(context);
        BraxGLcontext_dtor(context);
        std::free(context);
        braxglCurrentContext = nullptr;
        // The names were read for a rendering context that is gone; another may come at its address.
        braxglFreeExtensionList();
        return nullptr;
    }

    BraxGLcontext* FailWith(BraxGLcontext* context, const char* message)
    {
        braxglPostError("braxglStartup", 1, "%s", message);
        return Fail(context);
    }
}

BraxGLcontext* braxglStartup(const int32_t* attributes)
{
    // A second call fails without touching the existing context.
    if (braxglCurrentContext != nullptr)
    {
        braxglPostError("braxglStartup", 1, "BraxGL has already been initialised.");
        return nullptr;
    }
    if (!braxglGetWindowSystem()->loadLibrary())
    {
        braxglPostError("braxglStartup", 1, "Failed to load symbols from OpenGL32.dll.");
        return nullptr;
    }
    BraxGLcontext* context = static_cast<BraxGLcontext*>(std::calloc(1, sizeof(BraxGLcontext)));
    // The list is reset before the new record is used.
    if (!BraxGLContextList_Reset() || context == nullptr)
        return FailWith(context, "Failed to create basic OpenGL context.");

    BraxGLcontext_ctor(context, attributes);
    // braxglMakeCurrent takes no argument, so the record is made current first.
    braxglCurrentContext = context;
    // A context that cannot be made current is as good as none.
    if (context->renderingContext == nullptr || !braxglMakeCurrent())
        return FailWith(context, "Failed to create basic OpenGL context.");

    // An ES2 profile request also needs this WGL extension.
    if (context->es2Profile && !braxglIsExtensionSupported("WGL_EXT_create_context_es2_profile"))
        return FailWith(context,
                        "Can not create ES2 compatible profile. WGL_EXT_create_context_es2_profile is not supported.");
    if (!BraxGLContextList_AppendCurrent())
        return FailWith(context, "Failed to create basic OpenGL context.");

    // 0.0 means no version was asked for. ES2 contexts take 2.0. Others take the driver's own
    // version, for example 4.6, which then passes the check below.
    if (context->majorVersion == 0 && context->minorVersion == 0)
    {
        if (context->es2Profile)
            context->majorVersion = 2;
        else
            braxglGetOpenGLVersion(&context->majorVersion, &context->minorVersion);
    }
    // For example, asking 4.5 of a 3.3 driver fails and reports both versions.
    if (!braxglIsVersionSupported(context->majorVersion, context->minorVersion))
    {
        unsigned driverMajor = 0;
        unsigned driverMinor = 0;
        braxglGetOpenGLVersion(&driverMajor, &driverMinor);
        braxglPostError("braxglStartup", 1,
                        "Can not create OpenGL context. Requesting OpenGL version %d.%d, but only support version %d.%d.",
                        static_cast<int>(context->majorVersion), static_cast<int>(context->minorVersion),
                        static_cast<int>(driverMajor), static_cast<int>(driverMinor));
        return Fail(context);
    }

    // Without this extension, only versions below 3 can be created.
    if (braxglIsExtensionSupported("WGL_ARB_create_context"))
    {
        if (!BraxGLcontext_EnabledExtendedContext())
            return FailWith(context, "Failed to enable ARB_create_context context.");
    }
    else if (context->majorVersion >= 3)
    {
        braxglPostError("braxglStartup", 1, "ARB_create_context is unavailable. Can not create an OpenGL %d.%d context.",
                        static_cast<int>(context->majorVersion), static_cast<int>(context->minorVersion));
        return Fail(context);
    }

    // Its own message says why: no entry point could be loaded.
    if (!braxglInitAPI(context->debug))
        return Fail(context);
    // On success the record is current and listed.
    return context;
}

void braxglShutdown(void)
{
    // Unlisted and no longer current before it is destroyed.
    BraxGLcontext* context = braxglCurrentContext;
    BraxGLContextList_Remove(context);
    braxglCurrentContext = nullptr;
    BraxGLcontext_dtor(context);
    std::free(context);
    BraxGLContextList_Free();
    braxglFreeLastError();
    braxglFreeExtensionList();
}
