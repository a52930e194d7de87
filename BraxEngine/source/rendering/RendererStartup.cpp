/*
 * Starts and stops the renderer and manages the windows it draws to. Startup creates a GL 2.0
 * context and logs the version, extensions and limits. It detects Chromium and Intel, sets up Cg
 * with the chosen profiles, then creates the command queues, the white texture and the initial
 * depth and culling state. Shutdown frees these and resets the cached state so a later Startup
 * begins anew. Windows get the context's visual and have the context made current on them, and a
 * swap interval that is set takes effect at the next swap.
 */
#include <BraxEngine/Log.h>
#include <BraxEngine/Renderer.h>
#include <BraxEngine/Texture2D.h>
#include <BraxEngine/VertexArray.h>

#include <BraxCore/Strings.h>

#include <braxgl/braxgl.h>

#include "configuration/EarlyErrors.h"
#include "Cg.h"
#include "DeletionQueues.h"
#include "DisplayTried.h"
#include "GUIResources.h"
#include "ProfileChoice.h"

#include <string>

namespace BraxEngine
{
    namespace
    {
        // The device context of the window the context was created on.
        HDC hiddenDeviceContext = nullptr;

        // Any nonzero extension flag reads yes.
        const char* YesNo(unsigned char flag)
        {
            return flag != 0 ? "yes" : "no";
        }

        // A null string from GL becomes an empty one, so logging and comparisons always get a
        // valid pointer.
        const char* GLText(GLenum name)
        {
            const GLubyte* text = glGetString(name);
            return text != nullptr ? reinterpret_cast<const char*>(text) : "";
        }

        void ApplySwapInterval()
        {
            if (BraxGL_WGL_EXT_swap_control == 0 || wglSwapIntervalEXT == nullptr)
                return;
            int interval = Renderer::state.swapInterval;
            // A negative interval asks for adaptive sync, which needs the tear extension; without
            // it, -1 becomes 1.
            if (interval < 0 && BraxGL_WGL_EXT_swap_control_tear == 0)
                interval = -interval;
            wglSwapIntervalEXT(interval);
        }
    }


    bool Renderer::Startup()
    {
        // A second call returns at once.
        if (started)
            return true;
        VertexArray::onDeleted = OnVertexArrayDeleted;

        // OpenGL 2.0 without the debug attribute.
        const int32_t attributes[] = {BraxGL_CONTEXT_MAJOR_VERSION, 2, BraxGL_CONTEXT_MINOR_VERSION, 0, 0, 0};
        context = braxglStartup(attributes);
        if (context == nullptr)
        {
            BraxGLerror* error = braxglGetLastError();
            std::string text = std::string("Error creating OpenGL context. ") +
                               (error != nullptr && error->message != nullptr ? error->message : "");
            // A space is added only if the text does not already end in one: with an empty
            // message, the text already ends in "context. ".
            text += (text.back() == ' ' ? "" : " ") + DescribeDisplayTried();
            PostErrorAlsoToStandardError(text.c_str());
            return false;
        }

        unsigned major = 0;
        unsigned minor = 0;
        braxglGetOpenGLVersion(&major, &minor);
        Log("OpenGL Version:  %d.%d", static_cast<int>(major), static_cast<int>(minor));
        Log("OpenGL Renderer: %s", GLText(GL_RENDERER));
        Log("OpenGL Vendor:   %s", GLText(GL_VENDOR));
        Log("OpenGL Extensions:");
        Log("    ARB_ES2_compatibility:              %s", YesNo(BraxGL_ARB_ES2_compatibility));
        Log("    ARB_texture_float:                  %s", YesNo(BraxGL_ARB_texture_float));
        Log("    EXT_framebuffer_object:             %s", YesNo(BraxGL_EXT_framebuffer_object));
        Log("    EXT_texture_compression_s3tc:       %s", YesNo(BraxGL_EXT_texture_compression_s3tc));
        Log("    EXT_texture_filter_anisotropic:     %s", YesNo(BraxGL_EXT_texture_filter_anisotropic));

        // Reset before each query so an unsupported one leaves 0, not the previous result; the
        // allocations that use these limits then fall back to one element.
        GLint value = 0;
        glGetIntegerv(GL_MAX_COLOR_ATTACHMENTS_EXT, &value);
        maxColourAttachments = value;
        value = 0;
        glGetIntegerv(GL_MAX_DRAW_BUFFERS, &value);
        maxDrawBuffers = value;
        Log("Renderer Caps:");
        Log("    Max Colour Attachments: %d", maxColourAttachments);
        Log("    Max Draw Buffers:       %d", maxDrawBuffers);

        // Set before InitialiseCg, whose profile choice reads them; isChromium also makes every
        // parameter set rebind the program.
        isChromium = BraxCore::Strings::EqualsIgnoreCase(GLText(GL_RENDERER), -1, "Chromium", -1);
        isIntel = BraxCore::Strings::EqualsIgnoreCase(GLText(GL_VENDOR), -1, "Intel", -1);

        if (!InitialiseCg())
        {
            PostError("Failed to initialise Cg.");
            return false;
        }

        backQueue = new RenderCommandQueue(1);
        frontQueue = new RenderCommandQueue(1);
        frameIndex = 0;

        CreateDefaultTexture();

        // Called through EnableDepthTest so depthTestEnabled agrees with GL.
        EnableDepthTest();
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_CULL_FACE);

        started = true;
        return true;
    }

    void Renderer::Shutdown()
    {
        if (!started)
            return;
        // The queues, the GUI resources and the white texture are freed before the GL context
        // goes.
        delete backQueue;
        delete frontQueue;
        backQueue = nullptr;
        frontQueue = nullptr;
        GUIResources::Release();
        delete whiteTexture;
        whiteTexture = nullptr;
        braxglShutdown();
        context = nullptr;
        // Cleared so the first window after a new start records the new context's device context.
        hiddenDeviceContext = nullptr;
        // Cg is torn down and cgInitialised is cleared, so the next Startup builds a Cg context
        // and chooses profiles again.
        cgDestroyContext(cgContext);
        cgContext = nullptr;
        cgInitialised = false;
        // What is still queued went with the context.
        DeletionQueues::Discard();
        // A later start gets a new context, in GL's initial state.
        depthTestEnabled = false;
        enabledAttributes = 0;
        state = RendererState();
        started = false;
    }

    // Runs once per start. The profiles come from ChooseProfiles, so on an Intel or Chromium
    // driver both are GLSL, whatever Cg reports as latest.
    bool Renderer::InitialiseCg()
    {
        if (cgInitialised)
            return true;
        Log("Initialising Cg");
        cgContext = cgCreateContext();
        if (cgContext == nullptr)
            return false;
        cgGLSetDebugMode(CG_TRUE);

        ProfilePair profiles = ChooseProfiles(isIntel || isChromium, cgGLGetLatestProfile(CG_GL_VERTEX),
                                              cgGLGetLatestProfile(CG_GL_FRAGMENT), BraxGL_ARB_fragment_program != 0);
        vertexProfile = profiles.vertex;
        fragmentProfile = profiles.fragment;
        cgGLSetOptimalOptions(vertexProfile);
        cgGLSetOptimalOptions(fragmentProfile);
        const char* vertexName = cgGetProfileString(vertexProfile);
        const char* fragmentName = cgGetProfileString(fragmentProfile);
        Log("    Vertex Shader Profile:   %s", vertexName != nullptr ? vertexName : "");
        Log("    Fragment Shader Profile: %s", fragmentName != nullptr ? fragmentName : "");

        // Cg then binds the textures of sampler parameters along with the program.
        cgGLSetManageTextureParameters(cgContext, CG_TRUE);
        cgInitialised = true;
        return true;
    }

    // Logs the last Cg listing. When a listing exists and source is given, it also logs the source
    // numbered by line: "a\n\nb" logs "1:a" and "2:b".
    void Renderer::LogCgListing(const char* source)
    {
        const char* listing = cgGetLastListing(cgContext);
        if (listing == nullptr)
            return;
        Log("%s", listing);
        if (source == nullptr)
            return;
        // Runs of line breaks count as one: no empty line is numbered.
        std::string numbered;
        int number = 0;
        const char* line = source;
        while (*line != '\0')
        {
            const char* end = line;
            while (*end != '\0' && *end != '\n')
                ++end;
            if (end != line)
            {
                numbered += std::to_string(++number);
                numbered += ':';
                numbered.append(line, static_cast<size_t>(end - line));
                numbered += '\n';
            }
            // Steps over the line break, or stops at the terminator.
            line = *end == '\n' ? end + 1 : end;
        }
        Log("%s", numbered.c_str());
    }

    GameWindow* Renderer::CreateGameWindow()
    {
        // Starts the renderer on demand; a failed start gives no window.
        if (!started && !Startup())
            return nullptr;

        BraxCore::WindowHandle window = BraxCore::CreateDefaultWindow();
        if (window == nullptr)
        {
            PostError("Renderer::CreateGameWindow() - The window could not be created.");
            return nullptr;
        }
        // The game destroys its window itself.
        BraxCore::SetWindowProperty(window, BraxCore::WindowProperty_DeleteHandle, reinterpret_cast<void*>(1));

        // X fixes a window's visual when it makes the window: a window of another
        // visual than the context's pixel format is made again with that one.
        BraxCore::WindowNativeHandles handles;
        unsigned long visual = braxglGetVisualId();
        // Fails if the handles cannot be read, or if the visuals differ and either adopting the
        // context's visual or re-reading the handles afterwards fails.
        if (!BraxCore::GetWindowNativeHandles(window, handles) ||
            (visual != handles.visualId &&
             (!BraxCore::AdoptWindowVisual(window, visual) || !BraxCore::GetWindowNativeHandles(window, handles))))
        {
            PostError("Renderer::CreateGameWindow() - The window can not take the pixel format of the context.");
            BraxCore::DeleteDefaultWindow(window);
            return nullptr;
        }

        // Only the first window records it, so DestroyGameWindow has a device context to fall back
        // to.
        if (hiddenDeviceContext == nullptr)
            hiddenDeviceContext = context->deviceContext;
        GameWindow* gameWindow = new GameWindow();
        gameWindow->window = window;
        gameWindow->deviceContext = {handles.display, handles.window};
        braxglSetCurrentDC(&gameWindow->deviceContext);
        // Success is judged by whether the context now points at this window's record.
        if (context->deviceContext != &gameWindow->deviceContext)
        {
            PostError("Renderer::CreateGameWindow() - The context can not be made current on the window.");
            BraxCore::DeleteDefaultWindow(window);
            delete gameWindow;
            return nullptr;
        }
        ApplySwapInterval();
        return gameWindow;
    }

    // Moves the context back to the recorded device context only when the context is on this
    // window and one was recorded; a null window does nothing.
    void Renderer::DestroyGameWindow(GameWindow* window)
    {
        if (window == nullptr)
            return;
        // The context must not keep drawing into a record that is going.
        if (context != nullptr && context->deviceContext == &window->deviceContext && hiddenDeviceContext != nullptr)
            braxglSetCurrentDC(hiddenDeviceContext);
        BraxCore::DeleteDefaultWindow(window->window);
        delete window;
    }

    // Only records the interval for SwapBuffers to apply; an unchanged value is ignored.
    void Renderer::SetSwapInterval(int interval)
    {
        if (interval == state.swapInterval)
            return;
        state.swapInterval = interval;
        state.swapIntervalChanged = true;
    }

    void Renderer::SwapBuffers()
    {
        if (state.swapIntervalChanged)
        {
            ApplySwapInterval();
            state.swapIntervalChanged = false;
        }
        braxglSwapBuffers();
    }
}
