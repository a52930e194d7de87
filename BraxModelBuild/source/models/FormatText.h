#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

namespace BraxEngine
{
    // printf into a string of whatever length the text needs: the model
    // library's messages name files and counts of any size.
    inline std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

    inline std::string FormatText(const char* format, ...)
    {
        va_list arguments;
        va_start(arguments, format);
        va_list measuring;
        va_copy(measuring, arguments);
        const int length = std::vsnprintf(nullptr, 0, format, measuring);
        va_end(measuring);
        std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
        if (length > 0)
            std::vsnprintf(&text[0], text.size() + 1, format, arguments);
        va_end(arguments);
        return text;
    }
}
