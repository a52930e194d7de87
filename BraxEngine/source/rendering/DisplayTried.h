#pragma once

#include <string>

namespace BraxEngine
{
    // The display that the OpenGL context was tried on, in words for a
    // message: a context that cannot be made says little without it.
    std::string DescribeDisplayTried();
}
