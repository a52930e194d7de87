#pragma once

// The last error the library posted. braxglGetLastError hands it out once: it
// returns the record while an error is pending and null afterwards, until the
// next error. The record stays owned by the library.
typedef struct BraxGLerror
{
    char* functionName;
    char* message;
    int code;
} BraxGLerror;

BraxGLerror* braxglGetLastError(void);
