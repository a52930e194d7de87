/*
 * Opens a real GLX context for tests by loading libGL.so.1 at run time and reaching every GLX and
 * GL function through pointers resolved with dlsym. State owns the library handle, the X display,
 * window and colormap, the chosen frame-buffer configuration and up to two contexts. Create fills
 * these in order and stops with a message in error at the first failing step.
 * MakeSecondContextCurrent, ExtensionNames, VersionString and CurrentContext call through the
 * resolved pointers and the open display, so they need Create to have succeeded; the destructor
 * releases whatever Create got as far as making.
 */
#include "GLXTestContext.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <chrono>
#include <thread>

struct GLXTestContext::State
{
    void* library = nullptr;
    Display* display = nullptr;
    Window window = 0;
    Colormap colormap = 0;
    GLXFBConfig config = nullptr;
    GLXContext contexts[2] = {nullptr, nullptr};

    decltype(&glXChooseFBConfig) chooseFBConfig = nullptr;
    decltype(&glXGetVisualFromFBConfig) getVisualFromFBConfig = nullptr;
    decltype(&glXCreateNewContext) createNewContext = nullptr;
    decltype(&glXMakeContextCurrent) makeContextCurrent = nullptr;
    decltype(&glXDestroyContext) destroyContext = nullptr;
    decltype(&glXGetCurrentContext) getCurrentContext = nullptr;
    decltype(&glGetString) getString = nullptr;
    decltype(&glGetIntegerv) getIntegerv = nullptr;
    const GLubyte* (*getStringi)(GLenum, GLuint) = nullptr;

    // Stores dlsym's result cast to the field's own pointer type and reports whether the name was
    // found; the field is left null when it was not.
    template <typename Function>
    bool Resolve(Function& function, const char* name)
    {
        function = reinterpret_cast<Function>(dlsym(library, name));
        return function != nullptr;
    }
};

GLXTestContext::GLXTestContext() : state(new State)
{
}

GLXTestContext::~GLXTestContext()
{
    // Without a display nothing on X was made, so only State is freed; otherwise the current
    // context is unbound first so that each context can be destroyed, then the window, colormap
    // and display go.
    if (state->display != nullptr)
    {
        if (state->makeContextCurrent != nullptr)
            state->makeContextCurrent(state->display, 0, 0, nullptr);
        for (GLXContext context : state->contexts)
            if (context != nullptr)
                state->destroyContext(state->display, context);
        if (state->window != 0)
            XDestroyWindow(state->display, state->window);
        if (state->colormap != 0)
            XFreeColormap(state->display, state->colormap);
        XCloseDisplay(state->display);
    }
    delete state;
}

bool GLXTestContext::Create()
{
    // RTLD_NOW binds every symbol at load, and RTLD_LOCAL keeps libGL's symbols out of the global
    // namespace for later loads.
    state->library = dlopen("libGL.so.1", RTLD_NOW | RTLD_LOCAL);
    if (state->library == nullptr)
        return error = "libGL.so.1 does not load", false;
    if (!state->Resolve(state->chooseFBConfig, "glXChooseFBConfig") ||
        !state->Resolve(state->getVisualFromFBConfig, "glXGetVisualFromFBConfig") ||
        !state->Resolve(state->createNewContext, "glXCreateNewContext") ||
        !state->Resolve(state->makeContextCurrent, "glXMakeContextCurrent") ||
        !state->Resolve(state->destroyContext, "glXDestroyContext") ||
        !state->Resolve(state->getCurrentContext, "glXGetCurrentContext") ||
        !state->Resolve(state->getString, "glGetString") || !state->Resolve(state->getIntegerv, "glGetIntegerv") ||
        !state->Resolve(state->getStringi, "glGetStringi"))
        return error = "a GLX or GL function is missing from libGL", false;

    // Several test servers may start at once on a busy machine; give ours a few seconds.
    for (int attempt = 0; attempt < 50 && state->display == nullptr; ++attempt)
    {
        // Up to 50 attempts 100 ms apart, about five seconds in all, before giving up.
        state->display = XOpenDisplay(nullptr);
        if (state->display == nullptr)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (state->display == nullptr)
        return error = "no X display", false;
    const int attributes[] = {GLX_X_RENDERABLE, True, GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT, GLX_RENDER_TYPE,
                              GLX_RGBA_BIT, GLX_DOUBLEBUFFER, True, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8,
                              GLX_BLUE_SIZE, 8, GLX_DEPTH_SIZE, 24, None};
    int count = 0;
    // The first matching configuration is kept; the returned array is freed right after, since
    // only the config handle is needed.
    GLXFBConfig* configs = state->chooseFBConfig(state->display, DefaultScreen(state->display), attributes, &count);
    if (configs == nullptr || count == 0)
        return error = "no GLX frame-buffer configuration", false;
    state->config = configs[0];
    XFree(configs);

    XVisualInfo* visual = state->getVisualFromFBConfig(state->display, state->config);
    if (visual == nullptr)
        return error = "no visual for the configuration", false;
    Window root = RootWindow(state->display, visual->screen);
    // A window on a visual other than the root's needs a colormap made for that visual, passed
    // through CWColormap.
    state->colormap = XCreateColormap(state->display, root, visual->visual, AllocNone);
    XSetWindowAttributes windowAttributes = {};
    windowAttributes.colormap = state->colormap;
    state->window = XCreateWindow(state->display, root, 0, 0, 64, 64, 0, visual->depth, InputOutput,
                                  visual->visual, CWColormap, &windowAttributes);
    XFree(visual);

    // Direct rendering is requested, with no share list.
    state->contexts[0] = state->createNewContext(state->display, state->config, GLX_RGBA_TYPE, nullptr, True);
    if (state->contexts[0] == nullptr)
        return error = "glXCreateNewContext failed", false;
    if (!state->makeContextCurrent(state->display, state->window, state->window, state->contexts[0]))
        return error = "glXMakeContextCurrent failed", false;
    return true;
}

bool GLXTestContext::MakeSecondContextCurrent()
{
    // Reuses the first context's configuration and window; the first context stays alive until the
    // destructor.
    state->contexts[1] = state->createNewContext(state->display, state->config, GLX_RGBA_TYPE, nullptr, True);
    if (state->contexts[1] == nullptr)
        return error = "glXCreateNewContext failed", false;
    return state->makeContextCurrent(state->display, state->window, state->window, state->contexts[1]);
}

std::vector<std::string> GLXTestContext::ExtensionNames() const
{
    std::vector<std::string> names;
    GLint count = 0;
    // If the query leaves count at zero, the loop makes nothing and the space-separated string
    // below is split instead.
    state->getIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
        names.push_back(reinterpret_cast<const char*>(state->getStringi(GL_EXTENSIONS, static_cast<GLuint>(i))));
    if (count > 0)
        return names;
    // Before 3.0: one space-separated string.
    const GLubyte* text = state->getString(GL_EXTENSIONS);
    std::string all = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    // Splits on single spaces and skips empty pieces, so "A  B " gives A and B.
    for (size_t start = 0, end; start < all.size(); start = end + 1)
    {
        end = all.find(' ', start);
        if (end == std::string::npos)
            end = all.size();
        if (end > start)
            names.push_back(all.substr(start, end - start));
    }
    return names;
}

std::string GLXTestContext::VersionString() const
{
    const GLubyte* version = state->getString(GL_VERSION);
    return version != nullptr ? reinterpret_cast<const char*>(version) : "";
}

const void* GLXTestContext::CurrentContext() const
{
    return state->getCurrentContext();
}
