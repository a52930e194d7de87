/*
 * Stands in for the GL driver and the window system, so tests can run the library without real
 * ones. Constructing a FakeDriver makes it the instance the file-wide functions act on, clears
 * every entry-point pointer and section flag, drops the extension set and installs the driver and
 * window-system tables. Destruction uninstalls them, drops the set and frees the context list.
 * Each fake function records its call in the current instance's lists and answers from that
 * instance's fields, so a test sets those fields first and reads the records after. One instance
 * is current at a time, and the functions dereference it unchecked.
 */
#include "FakeDriver.h"

#include <braxgl/Driver.h>
#include <braxgl/Enums.h>
#include <braxgl/WindowSystem.h>

#include "ContextList.h"
#include "ExtensionList.h"
#include "Sections.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>

namespace
{
    // The instance the fake functions read and record into; set by the constructor and cleared by
    // the destructor.
    FakeDriver* current = nullptr;

    const GLubyte* BRAXGL_APIENTRY GetString(GLenum name)
    {
        if (name == GL_VERSION)
            return reinterpret_cast<const GLubyte*>(current->version.c_str());
        // Every read of the old extension string is counted, so tests can see when the set is read
        // again.
        if (name == GL_EXTENSIONS)
        {
            ++current->extensionStringReads;
            return reinterpret_cast<const GLubyte*>(current->extensions.c_str());
        }
        return nullptr;
    }

    const GLubyte* BRAXGL_APIENTRY GetStringi(GLenum name, GLuint index)
    {
        // Past the last indexed name, or for any other name, the answer is null.
        if (name != GL_EXTENSIONS || index >= current->indexedNames.size())
            return nullptr;
        return reinterpret_cast<const GLubyte*>(current->indexedNames[index].c_str());
    }

    void BRAXGL_APIENTRY GetIntegerv(GLenum name, GLint* value)
    {
        current->calls.push_back("glGetIntegerv");
        // A context before 3.0 does not know GL_NUM_EXTENSIONS and leaves the value alone.
        if (name == GL_NUM_EXTENSIONS && !current->indexedNames.empty())
        {
            // Counted as a read, like the old string.
            ++current->extensionStringReads;
            *value = static_cast<GLint>(current->indexedNames.size());
        }
        else if (name != GL_NUM_EXTENSIONS && value != nullptr)
            *value = 7;
    }

    GLenum BRAXGL_APIENTRY GetError(void)
    {
        current->calls.push_back("glGetError");
        // Errors come out oldest first; an empty queue reads as no error.
        if (current->errors.empty())
            return 0;
        GLenum error = current->errors.front();
        current->errors.pop_front();
        return error;
    }

    void BRAXGL_APIENTRY Enable(GLenum) { current->calls.push_back("glEnable"); }
    void BRAXGL_APIENTRY Disable(GLenum) { current->calls.push_back("glDisable"); }
    // Answers that every capability is off.
    GLboolean BRAXGL_APIENTRY IsEnabled(GLenum)
    {
        current->calls.push_back("glIsEnabled");
        return 0;
    }
    void BRAXGL_APIENTRY GetFloatv(GLenum, GLfloat* value)
    {
        current->calls.push_back("glGetFloatv");
        if (value != nullptr)
            *value = 7;
    }
    void BRAXGL_APIENTRY GetBooleanv(GLenum, GLboolean* value)
    {
        current->calls.push_back("glGetBooleanv");
        if (value != nullptr)
            *value = 0;
    }

    const char* BRAXGL_APIENTRY GetWGLExtensionsString(HDC deviceContext)
    {
        current->wglStringDeviceContext = deviceContext;
        return current->wglExtensions.c_str();
    }

    HGLRC BRAXGL_APIENTRY CreateContextAttribs(HDC deviceContext, HGLRC, const int* attributes)
    {
        current->contextAttributes.clear();
        // Copies key and value pairs up to the zero key and then adds the terminator, so
        // contextAttributes holds the list as sent.
        for (const int* value = attributes; *value != 0; value += 2)
        {
            current->contextAttributes.push_back(value[0]);
            current->contextAttributes.push_back(value[1]);
        }
        current->contextAttributes.push_back(0);
        current->windowCalls.push_back("createContextAttribs on " + HandleText(deviceContext));
        // A failing creation is still logged but not counted among live contexts.
        if (!current->createContextAttribsWorks)
            return nullptr;
        ++current->contextsAlive;
        return reinterpret_cast<HGLRC>(0x4000);
    }

    template <typename Function>
    BraxGLproc Proc(Function function)
    {
        return reinterpret_cast<BraxGLproc>(function);
    }

    BraxGLproc GetProcAddress(const char* name)
    {
        // Names in missing come back null, as if the driver did not export them.
        if (current->missing.count(name) != 0)
            return nullptr;
        static const std::map<std::string, BraxGLproc> functions = {
            {"glGetString", Proc(&GetString)},   {"glGetStringi", Proc(&GetStringi)},
            {"glGetIntegerv", Proc(&GetIntegerv)}, {"glEnable", Proc(&Enable)},
            {"glDisable", Proc(&Disable)},       {"glIsEnabled", Proc(&IsEnabled)},
            {"glGetFloatv", Proc(&GetFloatv)},   {"glGetBooleanv", Proc(&GetBooleanv)},
            {"glGetError", Proc(&GetError)},
        };
        auto function = functions.find(name);
        if (function != functions.end())
            return function->second;
        if (std::strcmp(name, "wglCreateContextAttribsARB") == 0)
            return Proc(&CreateContextAttribs);
        if (std::strcmp(name, "wglGetExtensionsStringARB") == 0)
            return current->hasWGLExtensionsString ? Proc(&GetWGLExtensionsString) : nullptr;
        // Any other name gets a made-up address from AddressOf.
        return FakeDriver::AddressOf(name);
    }

    HGLRC GetCurrentContext(void)
    {
        // Can hide the current context from the library while the window system still holds it.
        return current->reportsCurrentContext ? current->context : nullptr;
    }

    HDC GetCurrentDC(void)
    {
        return current->deviceContext;
    }

    const BraxGLdriver driver = {GetProcAddress, GetCurrentContext, GetCurrentDC};

    // The window system: hidden windows 0x2001, 0x2002 ... are their own device
    // contexts; rendering contexts are 0x3001, 0x3002 ...
    uintptr_t windowsMade = 0;
    // Both counters restart at zero in the constructor, so each test's handles begin at 0x2001 and
    // 0x3001.
    uintptr_t contextsMade = 0;

    void Log(const std::string& call)
    {
        current->windowCalls.push_back(call);
    }

    int LoadLibrary(void)
    {
        Log("loadLibrary");
        // Returns the test's libraryLoads value as the load result.
        return current->libraryLoads;
    }

    int RegisterWindowClass(void)
    {
        Log("registerWindowClass");
        return 1;
    }

    void UnregisterWindowClass(void)
    {
        Log("unregisterWindowClass");
    }

    HWND CreateWindow(void)
    {
        // Pre-incremented, so the first window is 0x2001.
        HWND window = reinterpret_cast<HWND>(0x2000 + ++windowsMade);
        Log("createWindow " + HandleText(window));
        ++current->windowsAlive;
        return window;
    }

    void DestroyWindow(HWND window)
    {
        Log("destroyWindow " + HandleText(window));
        --current->windowsAlive;
    }

    HDC GetDC(HWND window)
    {
        // The window handle serves as its own device context, so logs name one handle for both.
        return reinterpret_cast<HDC>(window);
    }

    int ChoosePixelFormat(HDC deviceContext, const PIXELFORMATDESCRIPTOR* descriptor)
    {
        Log("choosePixelFormat on " + HandleText(deviceContext) + " flags " + std::to_string(descriptor->dwFlags) +
            " colour " + std::to_string(descriptor->cColorBits) + " depth " + std::to_string(descriptor->cDepthBits) +
            " stencil " + std::to_string(descriptor->cStencilBits));
        return current->pixelFormat;
    }

    int SetPixelFormat(HDC deviceContext, int pixelFormat, const PIXELFORMATDESCRIPTOR*)
    {
        Log("setPixelFormat " + std::to_string(pixelFormat) + " on " + HandleText(deviceContext));
        return current->setPixelFormatWorks;
    }

    HGLRC CreateContext(HDC deviceContext)
    {
        Log("createContext on " + HandleText(deviceContext));
        if (!current->createContextWorks)
            return nullptr;
        ++current->contextsAlive;
        // Rendering contexts count up from 0x3001; CreateContextAttribs instead returns 0x4000
        // every time.
        return reinterpret_cast<HGLRC>(0x3000 + ++contextsMade);
    }

    int DeleteContext(HGLRC context)
    {
        Log("deleteContext " + HandleText(context));
        --current->contextsAlive;
        // Deleting the current context leaves none current, which GetCurrentContext then reports.
        if (current->context == context)
            current->context = nullptr;
        return 1;
    }

    int MakeCurrent(HDC deviceContext, HGLRC context)
    {
        Log("makeCurrent " + HandleText(context) + " on " + HandleText(deviceContext));
        // Only a non-null context can fail, so releasing with null always succeeds and records
        // null.
        if (!current->makeCurrentWorks && context != nullptr)
            return 0;
        // The recorded pair is what GetCurrentContext and GetCurrentDC report afterwards.
        current->context = context;
        current->deviceContext = deviceContext;
        return 1;
    }

    int SwapBuffers(HDC deviceContext)
    {
        Log("swapBuffers on " + HandleText(deviceContext));
        return 1;
    }

    unsigned long GetPixelFormatVisual(HDC, int)
    {
        return current->pixelFormatVisual;
    }

    const BraxGLwindowSystem windowSystem = {
        LoadLibrary,  RegisterWindowClass, UnregisterWindowClass, CreateWindow,  DestroyWindow,
        GetDC,        ChoosePixelFormat,   SetPixelFormat,        CreateContext, DeleteContext,
        MakeCurrent,  SwapBuffers,         GetPixelFormatVisual,
    };
}

std::string HandleText(const void* handle)
{
    char text[32];
    // Handles print as lower-case hex after 0x, e.g. 0x2001; a null handle prints as 0x0.
    std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(handle)));
    return text;
}

FakeDriver::FakeDriver()
{
    current = this;
    // Clears before installing, so no pointer or flag from an earlier test survives.
    ClearEntryPointsAndFlags();
    braxglFreeExtensionList();
    braxglSetDriver(&driver);
    braxglSetWindowSystem(&windowSystem);
    windowsMade = 0;
    contextsMade = 0;
}

FakeDriver::~FakeDriver()
{
    braxglSetDriver(nullptr);
    braxglSetWindowSystem(nullptr);
    braxglFreeExtensionList();
    braxglCurrentContext = nullptr;
    BraxGLContextList_Free();
    current = nullptr;
}

BraxGLproc FakeDriver::AddressOf(const std::string& name)
{
    // Shared by every instance for the whole process, so a name keeps its address across tests:
    // the first name asked for gets 0x100000, the second 0x100010.
    static std::map<std::string, uintptr_t> addresses;
    auto found = addresses.find(name);
    if (found == addresses.end())
        found = addresses.emplace(name, 0x100000 + 16 * addresses.size()).first;
    return reinterpret_cast<BraxGLproc>(found->second);
}

void ClearEntryPointsAndFlags()
{
    BraxGLproc none = nullptr;
    for (unsigned i = 0; i < braxglEntryPointCount; ++i)
    {
        // Each slot has its own function-pointer type and only its address is held, so null is
        // copied in byte by byte.
        std::memcpy(braxglEntryPoints[i].publicPointer, &none, sizeof none);
        std::memcpy(braxglEntryPoints[i].driverPointer, &none, sizeof none);
    }
    // Sections without a flag are skipped.
    for (unsigned i = 0; i < braxglSectionCount; ++i)
        if (braxglSections[i].flag != nullptr)
            *braxglSections[i].flag = 0;
}
