#pragma once

#include <cstdarg>
#include <cstdint>

namespace BraxCore
{
    namespace Strings
    {
        // printf-style formatting into the caller's buffer, cut to fit.
        // With a buffer: writes at most bufferSize - 1 characters and always a
        // NUL; returns the number of characters written, or -1 when the text
        // was cut short (or could not be formatted).
        // With a null buffer and size 0: writes nothing and returns the length
        // that the text needs, without the NUL.
        std::int32_t Format(char* buffer, std::int32_t bufferSize, const char* format, ...)
            __attribute__((format(printf, 3, 4)));

        // The same with an argument list. The list is copied, not consumed, so
        // a caller may measure with it and then format with it again.
        std::int32_t FormatV(char* buffer, std::int32_t bufferSize, const char* format, va_list arguments)
            __attribute__((format(printf, 3, 0)));
    }
}
