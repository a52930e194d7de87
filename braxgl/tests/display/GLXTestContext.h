#pragma once

#include <string>
#include <vector>

// A real OpenGL context on the test's X display, made with GLX directly so that
// the library is tested against what the driver does. Kept apart from braxgl's
// headers: the system's GL headers it needs declare the entry points by name.
class GLXTestContext
{
public:
    GLXTestContext();
    ~GLXTestContext();

    // Opens the display, creates an unmapped window and one context on it.
    bool Create();
    // Creates another context and makes it current instead of the first.
    bool MakeSecondContextCurrent();

    // What the driver reports, read with the driver's own functions.
    std::vector<std::string> ExtensionNames() const;
    std::string VersionString() const;
    const void* CurrentContext() const;

    std::string error;

private:
    struct State;
    State* state;
};
