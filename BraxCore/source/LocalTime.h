#pragma once

#include <cstddef>
#include <cstdint>

namespace BraxCore
{
    // The time as the log shows it: the date in the short form of the user's
    // locale, then 24-hour time ("%x %H:%M:%S"), without touching the process's
    // locale, which other threads use meanwhile to format numbers.
    void FormatLocalTime(std::int64_t secondsSince1970, char* buffer, std::size_t bufferSize);
}
