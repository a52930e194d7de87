#include <braxgl/Version.h>

#include <braxgl/Enums.h>

#include "DriverLookup.h"

#include <cstdlib>

namespace
{
    typedef const GLubyte* (BRAXGL_APIENTRY* GetString)(GLenum name);
    BraxGLprivateProc<GetString> getString = {"glGetString", nullptr, 0};

}

void braxglGetOpenGLVersion(unsigned* major, unsigned* minor)
{
    unsigned parsedMajor = 0;
    unsigned parsedMinor = 0;
    GetString function = getString.Get();
    const char* text = function != nullptr ? reinterpret_cast<const char*>(function(GL_VERSION)) : nullptr;
    if (text != nullptr)
    {
        // Base from the prefix, as the version string's numbers were always read.
        char* end = nullptr;
        parsedMajor = static_cast<unsigned>(std::strtoul(text, &end, 0));
        // The minor number starts one character after the major one; a string
        // that ends right after the major number has none.
        if (*end != '\0')
            parsedMinor = static_cast<unsigned>(std::strtoul(end + 1, nullptr, 0));
    }
    if (major != nullptr)
        *major = parsedMajor;
    if (minor != nullptr)
        *minor = parsedMinor;
}

int braxglIsVersionSupported(unsigned major, unsigned minor)
{
    unsigned driverMajor = 0;
    unsigned driverMinor = 0;
    braxglGetOpenGLVersion(&driverMajor, &driverMinor);
    return driverMajor > major || (driverMajor == major && driverMinor >= minor) ? 1 : 0;
}
