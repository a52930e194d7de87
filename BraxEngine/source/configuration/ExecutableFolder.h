#pragma once

#include <string>

namespace BraxEngine
{
    // The folder of the running executable as the system knows it, with a
    // trailing '/', or "" when the system cannot tell. For a program started
    // through PATH, whose first argument names no folder.
    std::string GetExecutableFolder();
}
