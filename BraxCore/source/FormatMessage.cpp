/*
 * Formats a message twice, first to measure it and then into memory of exactly that size.
 */
#include "FormatMessage.h"

#include <BraxCore/Format.h>

#include <cstdlib>

namespace BraxCore
{
    char* FormatMessage(const char* format, va_list arguments)
    {
        std::int32_t length = Strings::FormatV(nullptr, 0, format, arguments);
        // Rejecting INT32_MAX keeps length + 1 from overflowing the size passed to the second
        // pass.
        if (length < 0 || length == INT32_MAX)
            return nullptr;

        char* message = static_cast<char*>(std::malloc(static_cast<size_t>(length) + 1));
        if (message == nullptr)
            return nullptr;
        // Reusing arguments works because FormatV reads from a copy each time.
        Strings::FormatV(message, length + 1, format, arguments);
        return message;
    }
}
