#pragma once

// Internal consistency checks of the library, on in every build. braxgl stands
// alone, so it has its own: the condition is printed as written, then the
// program stops.
[[noreturn]] void braxglAssertionFailed(const char* condition, const char* file, int line);

#define BRAXGL_ASSERT(condition) \
    ((condition) ? static_cast<void>(0) : braxglAssertionFailed(#condition, __FILE__, __LINE__))
