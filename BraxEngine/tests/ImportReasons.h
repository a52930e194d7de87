#pragma once

#include "models/import/ImportBounds.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

// The reasons a model import gives, as the tests expect to read them.

// What follows "Error importing <path>: " up to the end of its line; empty
// when nothing was reported for the path.
inline std::string ImportErrorReason(const std::string& printed, const std::string& path)
{
    const std::string start = "Error importing " + path + ": ";
    const std::size_t at = printed.find(start);
    if (at == std::string::npos)
        return std::string();
    const std::size_t from = at + start.size();
    return printed.substr(from, printed.find('\n', from) - from);
}

// "a file of N bytes", with what an archive holds when that counted for its
// bounds, and the machine's ceiling when the file reached it.
inline std::string FileOfSize(uint64_t fileSize, uint64_t unpackedSize, uint64_t countedSize)
{
    char text[160];
    int length = std::snprintf(text, sizeof(text), "a file of %" PRIu64 " bytes", fileSize);
    if (unpackedSize != fileSize)
        length += std::snprintf(text + length, sizeof(text) - length, " (%" PRIu64 " unpacked)", unpackedSize);
    if (countedSize != unpackedSize)
        std::snprintf(text + length, sizeof(text) - length,
                      " (counted as %" PRIu64 ", the most for this machine's memory)", countedSize);
    return text;
}

inline std::string TimeBoundReason(uint64_t fileSize, uint64_t unpackedSize, uint64_t countedSize)
{
    char text[160];
    std::snprintf(text, sizeof(text), "The import passed its bound of %.2f s of processor time for %s.",
                  static_cast<double>(BraxEngine::ImportBounds::ProcessorMicroseconds(countedSize)) / 1e6,
                  FileOfSize(fileSize, unpackedSize, countedSize).c_str());
    return text;
}

inline std::string MemoryBoundReason(uint64_t fileSize, uint64_t unpackedSize, uint64_t countedSize)
{
    char text[160];
    std::snprintf(text, sizeof(text), "The import passed its bound of %" PRIu64 " MB of memory for %s.",
                  BraxEngine::ImportBounds::MemoryBytes(countedSize) >> 20, FileOfSize(fileSize, unpackedSize, countedSize).c_str());
    return text;
}

inline std::string FileOfSize(uint64_t fileSize, uint64_t countedSize)
{
    return FileOfSize(fileSize, countedSize, countedSize);
}

inline std::string TimeBoundReason(uint64_t fileSize, uint64_t countedSize)
{
    return TimeBoundReason(fileSize, countedSize, countedSize);
}

inline std::string MemoryBoundReason(uint64_t fileSize, uint64_t countedSize)
{
    return MemoryBoundReason(fileSize, countedSize, countedSize);
}

// Every line of one load holds at most 1 KB besides "Error importing
// <path>: ", and all of them together at most 1 MB besides the path.
inline void ExpectBoundedLog(const std::string& printed, const std::string& path)
{
    const std::string prefix = "Error importing " + path + ": ";
    std::size_t total = 0;
    for (std::size_t at = 0; at < printed.size();)
    {
        std::size_t end = printed.find('\n', at);
        if (end == std::string::npos)
            end = printed.size();
        std::size_t length = end - at;
        if (printed.compare(at, prefix.size(), prefix) == 0)
            length -= prefix.size();
        EXPECT_LE(length, 1024u) << printed.substr(at, 200);
        total += length + 1;
        at = end + 1;
    }
    EXPECT_LE(total, 1048576u);
}
