#include "rendering/DisplayTried.h"

#include <cstdlib>

namespace BraxEngine
{
    std::string DescribeDisplayTried()
    {
        // The loader opens the X display that the environment names.
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || display[0] == '\0')
            return "No X display was tried: DISPLAY is not set.";
        return std::string("The X display tried was \"") + display + "\" (DISPLAY).";
    }
}
