#pragma once

#include <BraxCore/StringBuilder.h>

#include <cstddef>

namespace BraxCore
{
    // Copies the ranges of the parts into the process-wide composition buffer,
    // which only grows, and returns it; length receives the byte count. The
    // caller holds the log lock. Null when memory runs out.
    const char* ComposeLogText(const StringBuilder& parts, std::size_t& length);
}
