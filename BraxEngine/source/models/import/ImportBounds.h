#pragma once

#include <cstdint>

namespace BraxEngine
{
    // What one model file may make the importer spend: a fixed part, for the
    // importer's own start and for small files, and a part that grows with
    // the file, since real models cost about in proportion to their size. A
    // file of 1 MB gets about 2 s.
    namespace ImportBounds
    {
        constexpr std::uint64_t fixedMicroseconds = 1000000;
        constexpr std::uint64_t microsecondsPerByte = 1;
        constexpr std::uint64_t fixedBytes = 512ull << 20;
        constexpr std::uint64_t bytesPerByte = 64;
        // No file may ask for more than this, whatever its size: the
        // products below then never overflow.
        constexpr std::uint64_t largestFileSize = 1ull << 40;

        // Processor time, user and system, of the import process.
        constexpr std::uint64_t ProcessorMicroseconds(std::uint64_t fileSize)
        {
            return fixedMicroseconds + microsecondsPerByte * (fileSize < largestFileSize ? fileSize : largestFileSize);
        }

        // Address space of the import process, the importer's library and
        // the program's own included.
        constexpr std::uint64_t MemoryBytes(std::uint64_t fileSize)
        {
            return fixedBytes + bytesPerByte * (fileSize < largestFileSize ? fileSize : largestFileSize);
        }

        // The engine stops an import that has not ended well after its
        // processor time would have run out, however busy the machine.
        constexpr std::uint64_t WallClockMilliseconds(std::uint64_t fileSize)
        {
            return 2 * ProcessorMicroseconds(fileSize) / 1000 + 10000;
        }
    }
}
