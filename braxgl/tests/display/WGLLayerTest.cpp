// GoogleTest before Xlib, whose macros (None, Bool) would break its templates.
#include <gtest/gtest.h>

#include "GLX.h"
#include "GLXTestContext.h"
#include "OpenGLLibrary.h"
#include "WGL.h"

#include <string>
#include <vector>

// The WGL functions the layer serves, over a real display whose GLX extension
// string and swap-interval functions the test decides.

namespace
{
    // The stubs below read and write these two globals: each case sets the GLX extension string
    // and reads back the calls that reached GLX.
    std::string glxExtensions;
    std::vector<std::string> calls;

    const char* QueryExtensionsString(Display*, int)
    {
        return glxExtensions.c_str();
    }

    void SwapIntervalEXT(Display*, GLXDrawable drawable, int interval)
    {
        calls.push_back("EXT " + std::to_string(interval) + (drawable != 0 ? " on the drawable" : ""));
    }

    // Reports interval 2 for any drawable, so the EXT path reads back 2.
    int QueryDrawable(Display*, GLXDrawable, int, unsigned int* value)
    {
        *value = 2;
        return 0;
    }

    int SwapIntervalMESA(unsigned int interval)
    {
        calls.push_back("MESA " + std::to_string(interval));
        return 0;
    }

    // Fixed at 3, so the MESA path reads back 3.
    int GetSwapIntervalMESA(void)
    {
        return 3;
    }

    template <typename Function>
    Function WGLFunction(const char* name)
    {
        return reinterpret_cast<Function>(braxglGetWGLProcAddress(name));
    }
}

TEST(WGLLayer, ServesSwapIntervalsAndExtensionsFromTheDisplaysGLX)
{
    GLXTestContext glx;
    ASSERT_TRUE(glx.Create()) << glx.error;
    ASSERT_TRUE(braxglLoadOpenGL32());
    // braxglGLX is a shared table; the original is saved before the stubs replace its entries and
    // is put back at the end.
    BraxGLglx saved = braxglGLX;
    braxglGLX.queryExtensionsString = &QueryExtensionsString;
    braxglGLX.queryDrawable = &QueryDrawable;
    braxglGLX.swapIntervalEXT = &SwapIntervalEXT;
    braxglGLX.swapIntervalMESA = &SwapIntervalMESA;
    braxglGLX.getSwapIntervalMESA = &GetSwapIntervalMESA;

    auto swapInterval = WGLFunction<int (*)(int)>("wglSwapIntervalEXT");
    auto getSwapInterval = WGLFunction<int (*)(void)>("wglGetSwapIntervalEXT");
    auto extensionsString = WGLFunction<const char* (*)(void)>("wglGetExtensionsStringEXT");
    ASSERT_NE(swapInterval, nullptr);
    ASSERT_NE(getSwapInterval, nullptr);
    ASSERT_NE(extensionsString, nullptr);
    // Names outside the WGL functions the layer serves, including a plain GL name, give null.
    EXPECT_EQ(braxglGetWGLProcAddress("wglCreateBufferRegionARB"), nullptr);
    EXPECT_EQ(braxglGetWGLProcAddress("glClear"), nullptr);

    struct Case
    {
        const char* glx;
        int interval;
        int result;
        const char* call;  // what reached GLX, or null
        int current;       // the interval read back
        const char* wgl;
    };
    // With only GLX_ARB_multisample there is no swap control, so setting fails, nothing reaches
    // GLX and 0 reads back. A negative interval reaches GLX_EXT_swap_control only when
    // GLX_EXT_swap_control_tear is also listed. GLX_MESA_swap_control takes 0 but not -1.
    // GLX_MESA_swap_control_x is not taken for GLX_MESA_swap_control, because names match whole.
    const Case cases[] = {
        {"GLX_ARB_multisample", 1, 0, nullptr, 0, "WGL_ARB_extensions_string WGL_EXT_extensions_string"},
        {"GLX_EXT_swap_control", 1, 1, "EXT 1 on the drawable", 2,
         "WGL_ARB_extensions_string WGL_EXT_extensions_string WGL_EXT_swap_control"},
        {"GLX_EXT_swap_control", -1, 0, nullptr, 2,
         "WGL_ARB_extensions_string WGL_EXT_extensions_string WGL_EXT_swap_control"},
        {"GLX_EXT_swap_control GLX_EXT_swap_control_tear", -1, 1, "EXT -1 on the drawable", 2,
         "WGL_ARB_extensions_string WGL_EXT_extensions_string WGL_EXT_swap_control WGL_EXT_swap_control_tear"},
        {"GLX_MESA_swap_control", 0, 1, "MESA 0", 3,
         "WGL_ARB_extensions_string WGL_EXT_extensions_string WGL_EXT_swap_control"},
        {"GLX_MESA_swap_control", -1, 0, nullptr, 3,
         "WGL_ARB_extensions_string WGL_EXT_extensions_string WGL_EXT_swap_control"},
        {"GLX_MESA_swap_control_x", 1, 0, nullptr, 0, "WGL_ARB_extensions_string WGL_EXT_extensions_string"},
    };
    for (const Case& c : cases)
    {
        // Tags any failure with the case's GLX string and interval.
        SCOPED_TRACE(std::string(c.glx) + " " + std::to_string(c.interval));
        glxExtensions = c.glx;
        calls.clear();
        EXPECT_EQ(swapInterval(c.interval), c.result);
        // The expected vector is empty when the case expects no call.
        EXPECT_EQ(calls, c.call != nullptr ? std::vector<std::string>{c.call} : std::vector<std::string>{});
        EXPECT_EQ(getSwapInterval(), c.current);
        // Across these cases the WGL string starts with the two extensions-string names and adds
        // the swap-control names the GLX string allows.
        EXPECT_STREQ(extensionsString(), c.wgl);
    }
    braxglGLX = saved;
}
