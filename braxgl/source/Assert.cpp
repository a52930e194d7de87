/*
 * Prints the failed condition and its place, flushes stderr, then aborts.
 */
#include "Assert.h"

#include <cstdio>
#include <cstdlib>

void braxglAssertionFailed(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "Assertion failed: %s (%s, line %d)\n", condition, file, line);
    std::fflush(stderr);
    std::abort();
}
