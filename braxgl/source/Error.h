#pragma once

#include <braxgl/Error.h>

// Replaces the last error record by a new one and marks it pending. The message
// is a printf format.
void braxglPostError(const char* functionName, int code, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Frees the last error record; the pending mark stays as it is.
void braxglFreeLastError(void);
