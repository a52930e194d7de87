#pragma once

// Internal consistency checks. They stay on in every build: a broken invariant
// in a container or a lock is our own mistake and must stop the program where
// it happened, quoting the condition exactly as written.
// Bad input from files or users is never checked with this; it is an error.

namespace BraxCore
{
    [[noreturn]] void AssertionFailed(const char* condition, const char* file, int line);
}

#define BRAXCORE_ASSERT(condition) \
    ((condition) ? static_cast<void>(0) : ::BraxCore::AssertionFailed(#condition, __FILE__, __LINE__))
