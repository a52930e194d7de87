#pragma once

#include <braxgl/Types.h>

#include <set>
#include <string>
#include <vector>

// A driver the tests control: its version, its extension strings and which
// entry points it exports. Installing it also clears every pointer, flag and
// cached list of the library, so that each test starts from a fresh process's state.
struct FakeDriver
{
    std::string version = "2.0.0 Fake";
    std::string extensions;                 // GL_EXTENSIONS as one string
    std::vector<std::string> indexedNames;  // for glGetStringi; used when not empty
    bool hasWGLExtensionsString = true;
    std::string wglExtensions;
    std::set<std::string> missing;          // names the driver does not export
    HGLRC context = reinterpret_cast<HGLRC>(0x1000);
    HDC deviceContext = reinterpret_cast<HDC>(0x2000);

    // Counts of the driver calls the tests look at.
    int extensionStringReads = 0;
    HDC wglStringDeviceContext = nullptr;
    std::vector<std::string> calls;

    FakeDriver();
    ~FakeDriver();

    // The address this driver gives for a name that it exports: a distinct
    // stand-in that is compared, never called.
    static BraxGLproc AddressOf(const std::string& name);
};

// Clears every public and driver pointer and every extension flag.
void ClearEntryPointsAndFlags();
