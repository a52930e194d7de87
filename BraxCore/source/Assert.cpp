/*
 * Prints the failed condition with its file and line to standard error, flushes it, then aborts
 * the process.
 */
#include <BraxCore/Assert.h>

#include <cstdio>
#include <cstdlib>

namespace BraxCore
{
    void AssertionFailed(const char* condition, const char* file, int line)
    {
        std::fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", condition, file, line);
        std::fflush(stderr);
        std::abort();
    }
}
