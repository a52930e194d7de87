/*
 * Measures braxgl's debug-context call wrapper by running it on a driver and a window system built
 * from local functions. GetProcAddress hands out only glGetString, glGetError and glClear, and
 * GetString reports the debug-output extension or none according to withDebugOutput. The
 * window-system table returns fixed non-null handles and success, and MakeCurrent stores the
 * handles that GetCurrentContext and GetCurrentDC report back. StartDebugContext installs both
 * tables and starts braxgl with a debug attribute list, Stop shuts it down and clears them, and
 * each benchmark skips unless its context is in the intended mode.
 */
#include <braxgl/Driver.h>
#include <braxgl/WindowSystem.h>
#include <braxgl/braxgl.h>

#include <benchmark/benchmark.h>

#include <cstring>

// What a debug context's call wrapper costs: one call of glClear through the
// wrapper on the plain path (the driver has its own debug output: the wrapper
// only looks for a hook) and on the checking path (the emulation forced: two
// glGetError calls more), against the same call through the driver pointer.
// The driver is a stand-in whose functions do next to nothing, so the figures
// are the library's own cost.

namespace
{
    // Read by GetString when braxgl asks for the extension list; StartDebugContext sets it before
    // each startup.
    bool withDebugOutput = true;
    // Volatile so the store made in each call is kept by the optimiser.
    volatile GLbitfield cleared = 0;
    volatile int hookCalls = 0;

    const GLubyte* BRAXGL_APIENTRY GetString(GLenum name)
    {
        if (name == GL_VERSION)
            return reinterpret_cast<const GLubyte*>("2.1 Stand-in");
        if (name == GL_EXTENSIONS)
            return reinterpret_cast<const GLubyte*>(withDebugOutput ? "GL_ARB_debug_output" : "");
        return nullptr;
    }

    GLenum BRAXGL_APIENTRY GetError(void)
    {
        return 0;
    }

    // Noinline together with the volatile store keeps every timed call a real call to a function
    // that does almost nothing.
    __attribute__((noinline)) void BRAXGL_APIENTRY Clear(GLbitfield mask)
    {
        cleared = mask;
    }

    BraxGLproc GetProcAddress(const char* name)
    {
        if (std::strcmp(name, "glGetString") == 0)
            return reinterpret_cast<BraxGLproc>(&GetString);
        if (std::strcmp(name, "glGetError") == 0)
            return reinterpret_cast<BraxGLproc>(&GetError);
        if (std::strcmp(name, "glClear") == 0)
            return reinterpret_cast<BraxGLproc>(&Clear);
        // Any other name yields null.
        return nullptr;
    }

    HGLRC renderingContext = nullptr;
    HDC deviceContext = nullptr;

    // Both return what MakeCurrent last stored, so braxgl sees the context it made current.
    HGLRC GetCurrentContext(void) { return renderingContext; }
    HDC GetCurrentDC(void) { return deviceContext; }

    const BraxGLdriver driver = {GetProcAddress, GetCurrentContext, GetCurrentDC};

    int LoadLibrary(void) { return 1; }
    int RegisterWindowClass(void) { return 1; }
    void UnregisterWindowClass(void) {}
    HWND CreateWindow(void) { return reinterpret_cast<HWND>(0x2000); }
    void DestroyWindow(HWND) {}
    // The device context is the window handle itself, so no extra value needs tracking.
    HDC GetDC(HWND window) { return reinterpret_cast<HDC>(window); }
    int ChoosePixelFormat(HDC, const PIXELFORMATDESCRIPTOR*) { return 1; }
    int SetPixelFormat(HDC, int, const PIXELFORMATDESCRIPTOR*) { return 1; }
    HGLRC CreateContext(HDC) { return reinterpret_cast<HGLRC>(0x3000); }
    int DeleteContext(HGLRC) { return 1; }
    int MakeCurrent(HDC newDeviceContext, HGLRC newRenderingContext)
    {
        deviceContext = newDeviceContext;
        renderingContext = newRenderingContext;
        return 1;
    }
    int SwapBuffers(HDC) { return 1; }
    unsigned long GetPixelFormatVisual(HDC, int) { return 0x21; }

    const BraxGLwindowSystem windowSystem = {
        LoadLibrary,  RegisterWindowClass, UnregisterWindowClass, CreateWindow,  DestroyWindow,
        GetDC,        ChoosePixelFormat,   SetPixelFormat,        CreateContext, DeleteContext,
        MakeCurrent,  SwapBuffers,         GetPixelFormatVisual,
    };

    void Hook(const char*)
    {
        // Increment on a volatile is deprecated since C++20; the explicit read and store avoids
        // it.
        hookCalls = hookCalls + 1;
    }

    // A debug context on the stand-in driver; mode 2 forces the emulation.
    BraxGLcontext* StartDebugContext(bool driverHasDebugOutput, int debugOutputMode)
    {
        withDebugOutput = driverHasDebugOutput;
        braxglSetDriver(&driver);
        braxglSetWindowSystem(&windowSystem);
        // Key and value pairs ended by a 0, 0 pair: debug on, and the chosen debug-output mode.
        const int32_t attributes[] = {BraxGL_CONTEXT_DEBUG, 1, BraxGL_CONTEXT_DEBUG_OUTPUT_MODE, debugOutputMode, 0, 0};
        return braxglStartup(attributes);
    }

    void Stop()
    {
        // Shut down before the tables are cleared, so the next StartDebugContext installs them
        // afresh with its own withDebugOutput.
        braxglShutdown();
        braxglSetWindowSystem(nullptr);
        braxglSetDriver(nullptr);
    }

    void RunClears(benchmark::State& state, PFNGLCLEARPROC clear)
    {
        // Called through the pointer on every pass, with the same mask each time.
        for (auto _ : state)
            clear(GL_COLOR_BUFFER_BIT);
    }

    void DirectDriverCall(benchmark::State& state)
    {
        BraxGLcontext* context = StartDebugContext(true, 0);
        if (context == nullptr)
        {
            Stop();
            return state.SkipWithError("no context");
        }
        // The pointer the wrapper forwards to, called directly: the baseline with no wrapper in
        // between.
        RunClears(state, braxglDriver_glClear);
        Stop();
    }
    BENCHMARK(DirectDriverCall);

    void WrappedCallPlainPath(benchmark::State& state)
    {
        BraxGLcontext* context = StartDebugContext(true, 0);
        // A glClear equal to the driver pointer would mean no wrapper is installed, and the
        // comparison would measure nothing.
        if (context == nullptr || context->debugEmulation || glClear == braxglDriver_glClear)
        {
            Stop();
            return state.SkipWithError("no plain debug context");
        }
        RunClears(state, glClear);
        Stop();
    }
    BENCHMARK(WrappedCallPlainPath);

    void WrappedCallPlainPathWithHook(benchmark::State& state)
    {
        BraxGLcontext* context = StartDebugContext(true, 0);
        if (context == nullptr || context->debugEmulation)
        {
            Stop();
            return state.SkipWithError("no plain debug context");
        }
        // Every wrapped call now also calls Hook, which only counts.
        context->callHook = &Hook;
        RunClears(state, glClear);
        Stop();
    }
    BENCHMARK(WrappedCallPlainPathWithHook);

    void WrappedCallCheckingPath(benchmark::State& state)
    {
        BraxGLcontext* context = StartDebugContext(true, 2);
        // The checking path is measured only when the context really emulates; otherwise the
        // benchmark skips.
        if (context == nullptr || !context->debugEmulation)
        {
            Stop();
            return state.SkipWithError("no emulating debug context");
        }
        RunClears(state, glClear);
        Stop();
    }
    BENCHMARK(WrappedCallCheckingPath);
}
