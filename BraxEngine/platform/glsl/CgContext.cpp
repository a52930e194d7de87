/*
 * Holds the runtime's shared state, which is the bound program and the debug switch, together with
 * the context-level calls: creating and destroying contexts, the texture-management flag, the
 * profile queries and the last listing. A context owns its program records and its listing string,
 * which every compile, combine and link overwrites.
 */
#include "CgRecords.h"

#include <BraxEngine/Log.h>

#include <algorithm>

namespace CgRuntime
{
    CGprogramRecord* boundProgram = nullptr;
    bool debugMode = false;

    // Only in debug mode, and only once the GL entry points are loaded, this reads one queued GL
    // error and logs it with the operation's name; further queued errors wait for the next check.
    void CheckError(const char* operation)
    {
        if (!debugMode || glGetError == nullptr)
            return;
        GLenum error = glGetError();
        if (error != GL_NO_ERROR)
            BraxEngine::Log("%s - OpenGL error 0x%04X.", operation, error);
    }
}

CGcontext cgCreateContext(void)
{
    return new CGcontextRecord();
}

void cgDestroyContext(CGcontext context)
{
    if (context == nullptr)
        return;
    // The GL context is gone by now, and the programs' GL objects with it.
    while (!context->programs.empty())
    {
        // Forget erases the record from this vector, so taking the back each time empties it;
        // Release with false makes no GL delete calls.
        CGprogramRecord* program = context->programs.back();
        CgRuntime::Release(program, false);
        CgRuntime::Forget(program);
    }
    delete context;
}

void cgGLSetDebugMode(CGbool debug)
{
    CgRuntime::debugMode = debug != CG_FALSE;
}

void cgGLSetManageTextureParameters(CGcontext context, CGbool manage)
{
    if (context != nullptr)
        context->manageTextures = manage != CG_FALSE;
}

CGbool cgGLGetManageTextureParameters(CGcontext context)
{
    // A null context reads as unmanaged.
    return context != nullptr && context->manageTextures ? CG_TRUE : CG_FALSE;
}

CGprofile cgGLGetLatestProfile(CGGLenum profileClass)
{
    switch (profileClass)
    {
    case CG_GL_VERTEX:
        return CG_PROFILE_GLSLV;
    case CG_GL_FRAGMENT:
        return CG_PROFILE_GLSLF;
    default:
        return CG_PROFILE_UNKNOWN;
    }
}

void cgGLSetOptimalOptions(CGprofile)
{
    // The GLSL compiler of the driver chooses its own optimisations.
}

const char* cgGetProfileString(CGprofile profile)
{
    switch (profile)
    {
    case CG_PROFILE_ARBVP1:
        return "arbvp1";
    case CG_PROFILE_ARBFP1:
        return "arbfp1";
    case CG_PROFILE_GLSLV:
        return "glslv";
    case CG_PROFILE_GLSLF:
        return "glslf";
    default:
        return nullptr;
    }
}

CGbool cgGLIsProfileSupported(CGprofile profile)
{
    return profile == CG_PROFILE_GLSLV || profile == CG_PROFILE_GLSLF ? CG_TRUE : CG_FALSE;
}

const char* cgGetLastListing(CGcontext context)
{
    // An empty listing, such as after a link that logged nothing, reads as null.
    if (context == nullptr || context->listing.empty())
        return nullptr;
    return context->listing.c_str();
}
