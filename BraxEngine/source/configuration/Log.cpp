/*
 * Formats printf-style messages into a std::string and prints each one as a line on standard
 * output; PostError passes its text through Log.
 */
#include <BraxEngine/Log.h>

#include <cstdarg>
#include <cstdio>
#include <string>

namespace BraxEngine {

namespace {

// vsnprintf uses up a va_list, so a copy measures the length first. size()+1 covers the terminator
// that std::string already reserves. An encoding error, shown by a negative length, gives "".
std::string FormatLine(const char* format, va_list arguments)
{
    va_list measure;
    va_copy(measure, arguments);
    int length = vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0)
        return std::string();
    std::string text(static_cast<size_t>(length), '\0');
    vsnprintf(&text[0], text.size() + 1, format, arguments);
    return text;
}

}

void Log(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string text = FormatLine(format, arguments);
    va_end(arguments);
    printf("%s\n", text.c_str());
}

void PostError(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string text = FormatLine(format, arguments);
    va_end(arguments);
    Log("%s", text.c_str());
}

}
