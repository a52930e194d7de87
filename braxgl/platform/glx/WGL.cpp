/*
 * Emulates a small set of WGL extension functions on GLX, handed out by name from a fixed table.
 * The extensions string is built per call from the GLX extensions of the given or current display,
 * so each WGL name is advertised only when the GLX extension it rests on is present. Swap-interval
 * calls prefer GLX_EXT_swap_control, which acts on the current drawable, and fall back to
 * GLX_MESA_swap_control. Context creation with attributes goes straight to the GLX layer.
 */
#include "WGL.h"

#include "GLX.h"
#include "GLXWindowSystem.h"

#include <braxgl/Window.h>

#include <cstring>
#include <string>

// The WGL extensions this layer offers stand on the display's GLX extensions.

namespace
{
    // The queryDrawable attribute that reads the current drawable's swap interval.
    const int GLX_SWAP_INTERVAL_EXT = 0x20F1;

    Display* CurrentDisplay()
    {
        return braxglGLX.getCurrentDisplay != nullptr ? braxglGLX.getCurrentDisplay() : nullptr;
    }

    const char* ExtensionsString(Display* display)
    {
        // Static, so the returned pointer stays valid after return; each call rebuilds the
        // contents.
        static std::string extensions;
        // The two extensions-string functions are always advertised, whatever the display offers.
        extensions = "WGL_ARB_extensions_string WGL_EXT_extensions_string";
        if (braxglHasGLXExtension(display, "GLX_EXT_swap_control") ||
            braxglHasGLXExtension(display, "GLX_MESA_swap_control"))
            extensions += " WGL_EXT_swap_control";
        if (braxglHasGLXExtension(display, "GLX_EXT_swap_control_tear"))
            extensions += " WGL_EXT_swap_control_tear";
        // wglCreateContextAttribsARB stands on glXCreateContextAttribsARB, with the same tokens.
        if (braxglHasGLXExtension(display, "GLX_ARB_create_context") && braxglGLX.createContextAttribsARB != nullptr)
        {
            extensions += " WGL_ARB_create_context";
            if (braxglHasGLXExtension(display, "GLX_ARB_create_context_profile"))
                extensions += " WGL_ARB_create_context_profile";
            if (braxglHasGLXExtension(display, "GLX_EXT_create_context_es2_profile"))
                extensions += " WGL_EXT_create_context_es2_profile";
        }
        return extensions.c_str();
    }

    const char* BRAXGL_APIENTRY wglGetExtensionsStringARB(HDC deviceContext)
    {
        // Without a device context the display current on the calling thread is used.
        return ExtensionsString(deviceContext != nullptr ? static_cast<Display*>(deviceContext->display)
                                                        : CurrentDisplay());
    }

    const char* BRAXGL_APIENTRY wglGetExtensionsStringEXT(void)
    {
        return ExtensionsString(CurrentDisplay());
    }

    int BRAXGL_APIENTRY wglSwapIntervalEXT(int interval)
    {
        Display* display = CurrentDisplay();
        if (display == nullptr)
            return 0;
        // When both swap extensions exist the EXT one wins. Example: interval -1 with EXT and the
        // tear extension sets -1 on the current drawable; with EXT alone it returns 0.
        if (braxglHasGLXExtension(display, "GLX_EXT_swap_control"))
        {
            // A negative interval asks for adaptive sync, which only the tear extension knows.
            if (interval < 0 && !braxglHasGLXExtension(display, "GLX_EXT_swap_control_tear"))
                return 0;
            GLXDrawable drawable = braxglGLX.getCurrentDrawable != nullptr ? braxglGLX.getCurrentDrawable() : 0;
            // Without a current drawable there is nothing to set the interval on.
            if (braxglGLX.swapIntervalEXT == nullptr || drawable == 0)
                return 0;
            braxglGLX.swapIntervalEXT(display, drawable, interval);
            return 1;
        }
        // MESA has no adaptive sync, so a negative interval fails here; the call succeeds only
        // when swapIntervalMESA returns 0.
        if (braxglHasGLXExtension(display, "GLX_MESA_swap_control") && interval >= 0)
        {
            return braxglGLX.swapIntervalMESA != nullptr &&
                           braxglGLX.swapIntervalMESA(static_cast<unsigned int>(interval)) == 0
                       ? 1
                       : 0;
        }
        return 0;
    }

    int BRAXGL_APIENTRY wglGetSwapIntervalEXT(void)
    {
        Display* display = CurrentDisplay();
        if (display == nullptr)
            return 0;
        if (braxglHasGLXExtension(display, "GLX_EXT_swap_control") && braxglGLX.queryDrawable != nullptr &&
            braxglGLX.getCurrentDrawable != nullptr)
        {
            // Stays 0 if the query fills nothing in.
            unsigned int interval = 0;
            braxglGLX.queryDrawable(display, braxglGLX.getCurrentDrawable(), GLX_SWAP_INTERVAL_EXT, &interval);
            return static_cast<int>(interval);
        }
        if (braxglHasGLXExtension(display, "GLX_MESA_swap_control"))
        {
            // 0 when the MESA getter did not load.
            return braxglGLX.getSwapIntervalMESA != nullptr ? braxglGLX.getSwapIntervalMESA() : 0;
        }
        return 0;
    }

    HGLRC BRAXGL_APIENTRY wglCreateContextAttribsARB(HDC deviceContext, HGLRC shareContext, const int* attributes)
    {
        return braxglGLXCreateContextAttribs(deviceContext, shareContext, attributes);
    }

    struct WGLFunction
    {
        const char* name;
        BraxGLproc function;
    };

    // Names are matched exactly and case-sensitively.
    const WGLFunction functions[] = {
        {"wglGetExtensionsStringARB", reinterpret_cast<BraxGLproc>(&wglGetExtensionsStringARB)},
        {"wglGetExtensionsStringEXT", reinterpret_cast<BraxGLproc>(&wglGetExtensionsStringEXT)},
        {"wglSwapIntervalEXT", reinterpret_cast<BraxGLproc>(&wglSwapIntervalEXT)},
        {"wglGetSwapIntervalEXT", reinterpret_cast<BraxGLproc>(&wglGetSwapIntervalEXT)},
        {"wglCreateContextAttribsARB", reinterpret_cast<BraxGLproc>(&wglCreateContextAttribsARB)},
    };
}

// Linear scan of the table; name must not be null, which GetProcAddress in SystemDriver.cpp checks
// before calling.
BraxGLproc braxglGetWGLProcAddress(const char* name)
{
    for (const WGLFunction& entry : functions)
        if (std::strcmp(entry.name, name) == 0)
            return entry.function;
    return nullptr;
}
