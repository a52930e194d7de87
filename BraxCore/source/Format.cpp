/*
 * Formats printf-style into a caller's buffer and reports the text's length, or -1 when formatting
 * fails or the text does not fit.
 */
#include <BraxCore/Format.h>

#include <cstdio>

namespace BraxCore
{
    namespace Strings
    {
        std::int32_t Format(char* buffer, std::int32_t bufferSize, const char* format, ...)
        {
            va_list arguments;
            va_start(arguments, format);
            std::int32_t result = FormatV(buffer, bufferSize, format, arguments);
            va_end(arguments);
            return result;
        }

        std::int32_t FormatV(char* buffer, std::int32_t bufferSize, const char* format, va_list arguments)
        {
            // A null buffer only measures, whatever size came with it.
            if (buffer == nullptr)
                bufferSize = 0;
            else if (bufferSize <= 0)
                return -1;

            va_list copy;
            va_copy(copy, arguments);
            // Working on a copy leaves the caller's list unread, so the caller can format from it
            // again.
            int needed = std::vsnprintf(buffer, static_cast<std::size_t>(bufferSize), format, copy);
            va_end(copy);

            if (needed < 0)
            {
                if (buffer != nullptr)
                    buffer[0] = '\0';
                return -1;
            }
            if (buffer == nullptr)
                return needed;
            // The terminating zero needs room too. "hello" in an 8-byte buffer returns 5, but in a
            // 5-byte buffer vsnprintf writes "hell" and the call returns -1.
            return needed < bufferSize ? needed : -1;
        }
    }
}
