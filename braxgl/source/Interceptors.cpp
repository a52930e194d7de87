/*
 * Wraps glEnable, glDisable, glIsEnabled and the glGet functions. While the library emulates debug
 * output, these answer the states of the emulated extension from the calling thread's context.
 * Every other name goes on to the driver's function, which is resolved privately by name and
 * skipped when the driver has none.
 */
#include "Interceptors.h"

#include <braxgl/Enums.h>

#include "ContextList.h"
#include "DriverLookup.h"

namespace
{
    typedef void (BRAXGL_APIENTRY* Capability)(GLenum cap);
    typedef GLboolean (BRAXGL_APIENTRY* IsEnabled)(GLenum cap);
    template <typename Value>
    using Getter = void (BRAXGL_APIENTRY*)(GLenum pname, Value* params);

    // The driver's own functions, found by name: the public pointers hold the interceptors.
    BraxGLprivateProc<Capability> driverEnable = {"glEnable", nullptr, 0};
    BraxGLprivateProc<Capability> driverDisable = {"glDisable", nullptr, 0};
    BraxGLprivateProc<IsEnabled> driverIsEnabled = {"glIsEnabled", nullptr, 0};
    BraxGLprivateProc<Getter<GLboolean>> driverGetBooleanv = {"glGetBooleanv", nullptr, 0};
    BraxGLprivateProc<Getter<GLint>> driverGetIntegerv = {"glGetIntegerv", nullptr, 0};
    BraxGLprivateProc<Getter<GLfloat>> driverGetFloatv = {"glGetFloatv", nullptr, 0};
    BraxGLprivateProc<Getter<GLdouble>> driverGetDoublev = {"glGetDoublev", nullptr, 0};
    BraxGLprivateProc<Getter<void*>> driverGetPointerv = {"glGetPointerv", nullptr, 0};

    // The calling thread's context while the library emulates debug output, else null.
    BraxGLcontext* EmulatingContext()
    {
        // Whether emulation is on is read from braxglCurrentContext, while the state read and
        // written belongs to the calling thread's context from braxglGetThreadContext.
        if (braxglCurrentContext == nullptr || !braxglCurrentContext->debugEmulation)
            return nullptr;
        return braxglGetThreadContext();
    }

    bool SetSynchronous(GLenum cap, uint8_t value)
    {
        // A true result means the cap was handled here and the driver must not see it. The
        // driver's glEnable and glDisable receive GL_DEBUG_OUTPUT_SYNCHRONOUS_ARB only when
        // emulation is off.
        BraxGLcontext* context = cap == GL_DEBUG_OUTPUT_SYNCHRONOUS_ARB ? EmulatingContext() : nullptr;
        if (context == nullptr)
            return false;
        context->debugOutput.synchronous = value;
        return true;
    }

    // The four integer states of the emulated extension; false for any other name.
    bool EmulatedInteger(GLenum pname, const void* params, GLint* value)
    {
        // A null params falls through to the driver's own getter unchanged.
        if (params == nullptr)
            return false;
        if (pname != GL_DEBUG_NEXT_LOGGED_MESSAGE_LENGTH_ARB && pname != GL_MAX_DEBUG_MESSAGE_LENGTH_ARB &&
            pname != GL_MAX_DEBUG_LOGGED_MESSAGES_ARB && pname != GL_DEBUG_LOGGED_MESSAGES_ARB)
            return false;
        BraxGLcontext* context = EmulatingContext();
        if (context == nullptr)
            return false;
        const BraxGLdebugOutput& state = context->debugOutput;
        switch (pname)
        {
        // nextMessageLength includes the terminator: a logged "abc" reports 4, and an empty log
        // reports 0.
        case GL_DEBUG_NEXT_LOGGED_MESSAGE_LENGTH_ARB: *value = state.nextMessageLength; break;
        case GL_MAX_DEBUG_MESSAGE_LENGTH_ARB: *value = state.maxMessageLength; break;
        case GL_MAX_DEBUG_LOGGED_MESSAGES_ARB: *value = state.maxLoggedMessages; break;
        default: *value = state.loggedCount; break;
        }
        return true;
    }

    template <typename Value>
    void Get(BraxGLprivateProc<Getter<Value>>& driver, GLenum pname, Value* params)
    {
        GLint value = 0;
        // The integer is converted to the caller's type: three logged messages read as 3.0f
        // through glGetFloatv.
        if (EmulatedInteger(pname, params, &value))
        {
            *params = static_cast<Value>(value);
            return;
        }
        if (Getter<Value> function = driver.Get())
            function(pname, params);
    }
}

void BRAXGL_APIENTRY braxglEnable(GLenum cap)
{
    // A synchronous cap handled by SetSynchronous returns before the driver lookup, so it needs no
    // driver function.
    if (SetSynchronous(cap, 1))
        return;
    if (Capability function = driverEnable.Get())
        function(cap);
}

void BRAXGL_APIENTRY braxglDisable(GLenum cap)
{
    if (SetSynchronous(cap, 0))
        return;
    if (Capability function = driverDisable.Get())
        function(cap);
}

GLboolean BRAXGL_APIENTRY braxglIsEnabled(GLenum cap)
{
    BraxGLcontext* context = cap == GL_DEBUG_OUTPUT_SYNCHRONOUS_ARB ? EmulatingContext() : nullptr;
    if (context != nullptr)
        return context->debugOutput.synchronous;
    if (IsEnabled function = driverIsEnabled.Get())
        return function(cap);
    // Without a driver function, every capability reads as disabled.
    return 0;
}

void BRAXGL_APIENTRY braxglGetBooleanv(GLenum pname, GLboolean* params)
{
    GLint value = 0;
    // Any nonzero state reads as true, so an empty log gives false and a log of five messages
    // gives true.
    if (EmulatedInteger(pname, params, &value))
    {
        *params = value != 0 ? 1 : 0;
        return;
    }
    if (Getter<GLboolean> function = driverGetBooleanv.Get())
        function(pname, params);
}

void BRAXGL_APIENTRY braxglGetIntegerv(GLenum pname, GLint* params)
{
    Get(driverGetIntegerv, pname, params);
}

void BRAXGL_APIENTRY braxglGetFloatv(GLenum pname, GLfloat* params)
{
    Get(driverGetFloatv, pname, params);
}

void BRAXGL_APIENTRY braxglGetDoublev(GLenum pname, GLdouble* params)
{
    Get(driverGetDoublev, pname, params);
}

void BRAXGL_APIENTRY braxglGetPointerv(GLenum pname, void** params)
{
    BraxGLcontext* context = nullptr;
    // Only the two callback names are answered here, and only when params is non-null and
    // emulation is on. The callback set through braxglDebugMessageCallbackARB comes back as a data
    // pointer.
    if (params != nullptr && (pname == GL_DEBUG_CALLBACK_FUNCTION_ARB || pname == GL_DEBUG_CALLBACK_USER_PARAM_ARB))
        context = EmulatingContext();
    if (context != nullptr)
    {
        if (pname == GL_DEBUG_CALLBACK_FUNCTION_ARB)
            *params = reinterpret_cast<void*>(context->debugOutput.callback);
        else
            *params = context->debugOutput.userParam;
        return;
    }
    if (Getter<void*> function = driverGetPointerv.Get())
        function(pname, params);
}
