/*
 * Keeps a single process-wide error record. Posting formats the message, replaces the previous
 * record and raises a pending mark, which the next braxglGetLastError clears.
 */
#include "Error.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
    BraxGLerror* lastError = nullptr;
    bool errorPending = false;

    char* CopyText(const char* text)
    {
        size_t size = std::strlen(text) + 1;
        char* copy = static_cast<char*>(std::malloc(size));
        if (copy != nullptr)
            std::memcpy(copy, text, size);
        return copy;
    }
}

void braxglPostError(const char* functionName, int code, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    va_list measure;
    // The argument list is walked twice, once to measure and once to format, and a va_list can be
    // used only once, so the measuring pass gets its own copy.
    va_copy(measure, arguments);
    int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    char* message = nullptr;
    if (length >= 0)
    {
        message = static_cast<char*>(std::malloc(static_cast<size_t>(length) + 1));
        if (message != nullptr)
            std::vsnprintf(message, static_cast<size_t>(length) + 1, format, arguments);
    }
    va_end(arguments);

    braxglFreeLastError();
    lastError = static_cast<BraxGLerror*>(std::calloc(1, sizeof(BraxGLerror)));
    // If the record cannot be allocated, the message is freed but the mark is still set, so the
    // next query returns null once.
    if (lastError != nullptr)
    {
        lastError->functionName = CopyText(functionName);
        lastError->message = message;
        lastError->code = code;
    }
    else
        std::free(message);
    errorPending = true;
}

void braxglFreeLastError(void)
{
    if (lastError == nullptr)
        return;
    std::free(lastError->functionName);
    std::free(lastError->message);
    std::free(lastError);
    lastError = nullptr;
}

BraxGLerror* braxglGetLastError(void)
{
    if (!errorPending)
        return nullptr;
    // The record stays owned here and is returned only once per post; the next post or free
    // releases it.
    errorPending = false;
    return lastError;
}
