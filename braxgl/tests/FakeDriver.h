#pragma once

#include <braxgl/Types.h>

#include <deque>
#include <set>
#include <string>
#include <vector>

// A driver the tests control: its version, its extension strings and which
// entry points it exports, and the window system beside it, whose steps of
// context creation succeed or fail as the test says. Installing it also clears
// every pointer, flag and cached list of the library, so that each test starts
// from a fresh process's state.
struct FakeDriver
{
    std::string version = "2.0.0 Fake";
    std::string extensions;                 // GL_EXTENSIONS as one string
    std::vector<std::string> indexedNames;  // for glGetStringi; used when not empty
    bool hasWGLExtensionsString = true;
    std::string wglExtensions;
    std::set<std::string> missing;          // names the driver does not export
    std::deque<GLenum> errors;              // pending OpenGL errors, the first read first
    HGLRC context = reinterpret_cast<HGLRC>(0x1000);
    HDC deviceContext = reinterpret_cast<HDC>(0x2000);

    // The window system's answers: 0 or false makes the step fail.
    bool libraryLoads = true;
    int pixelFormat = 7;
    bool setPixelFormatWorks = true;
    bool createContextWorks = true;
    bool createContextAttribsWorks = true;
    bool makeCurrentWorks = true;
    bool reportsCurrentContext = true;  // false: a made-current context is not seen by the driver
    unsigned long pixelFormatVisual = 0x21;

    // Counts of the driver calls the tests look at.
    int extensionStringReads = 0;
    HDC wglStringDeviceContext = nullptr;
    std::vector<std::string> calls;
    // The window system's calls, as "createWindow", "makeCurrent 0x3001 on 0x2001" and so on.
    std::vector<std::string> windowCalls;
    std::vector<int> contextAttributes;  // the last list given to wglCreateContextAttribsARB
    int windowsAlive = 0;
    int contextsAlive = 0;

    FakeDriver();
    ~FakeDriver();

    // The address this driver gives for a name that it exports: a distinct
    // stand-in that is compared, never called (glGetError and the entry points
    // the loader itself calls are real functions).
    static BraxGLproc AddressOf(const std::string& name);
};

// A handle of the fake window system as text, for windowCalls.
std::string HandleText(const void* handle);

// Clears every public and driver pointer and every extension flag.
void ClearEntryPointsAndFlags();
