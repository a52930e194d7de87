#pragma once

#include <cstdarg>

namespace BraxCore
{
    // printf-style formatting into a malloc'd buffer of exactly the needed
    // length; the caller frees it. Null when the format fails or memory runs out.
    char* FormatMessage(const char* format, va_list arguments);
}
