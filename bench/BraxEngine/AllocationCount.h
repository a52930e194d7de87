#pragma once

#include <cstdint>

// The bytes the process holds from malloc (and so from new), as malloc
// itself sizes each block, counted while a count runs: a benchmark's peak
// without the pages and free lists of the process blurring it. Without a
// count nothing is added up. Under AddressSanitizer, which owns malloc,
// every figure is 0.
namespace AllocationCount
{
    // Starts counting from 0 bytes held.
    void Start();
    void Stop();

    // Held since Start: freeing what was there before makes it negative.
    int64_t Held();

    // The most held since Start or the last ResetPeak.
    int64_t Peak();
    void ResetPeak();
}
