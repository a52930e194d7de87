#pragma once

#include <braxgl/Context.h>
#include <braxgl/EntryPoints.h>

#include <type_traits>

// The debug call wrapper: the one template from which the generator makes the
// wrapper of every entry point. A debug context's public pointer X holds the
// wrapper of X, which hands X's name to the calling thread's call hook and calls
// the driver through braxglDriver_X; while the context emulates
// GL_ARB_debug_output it also reports the OpenGL error that the call raised.

extern BraxGLcontext* braxglCurrentContext;

// The parts that do not depend on the entry point's type live out of line, so
// that the thousands of instantiations stay small.
void braxglCallDebugHook(const char* entryPointName);
// Reads the driver's error after the call and reports a raised one as
// "<error> in <entry point>." through the driver pointer of glDebugMessageInsertARB.
void braxglReportDebugCallError(const char* entryPointName);

template <typename Pointer>
struct BraxGLdebugWrapper;

template <typename Result, typename... Arguments>
struct BraxGLdebugWrapper<Result(BRAXGL_APIENTRY*)(Arguments...)>
{
    using Pointer = Result(BRAXGL_APIENTRY*)(Arguments...);

    template <Pointer* driver, const char* name>
    static Result BRAXGL_APIENTRY Call(Arguments... arguments)
    {
        // The path is chosen once, before anything is called. Without a context
        // (after shut-down, whose pointers still hold the wrappers) there is no
        // hook to tell and no log to report to.
        const BraxGLcontext* context = braxglCurrentContext;
        if (context == nullptr)
            return (*driver)(arguments...);
        const bool emulate = context->debugEmulation != 0;
        braxglCallDebugHook(name);
        if (!emulate)
            return (*driver)(arguments...);

        // An error an earlier call left pending is not this call's.
        braxglDriver_glGetError();
        if constexpr (std::is_void<Result>::value)
        {
            (*driver)(arguments...);
            braxglReportDebugCallError(name);
        }
        else
        {
            Result result = (*driver)(arguments...);
            braxglReportDebugCallError(name);
            return result;
        }
    }
};

// The wrapper of the entry point whose driver pointer is *driver, typed from that
// pointer, so that every argument and result keeps its own type and width.
template <auto* driver, const char* name>
constexpr auto braxglDebugWrapper =
    &BraxGLdebugWrapper<std::remove_pointer_t<decltype(driver)>>::template Call<driver, name>;
