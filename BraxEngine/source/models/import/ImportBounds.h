#pragma once

#include <cstdint>

namespace BraxEngine
{
    // What one model file may make the import helper's worker spend on the
    // import, the building of its definition and the answer: a fixed part,
    // for the importer's own start and for small files, and a part that grows with
    // the file, since real models cost about in proportion to their size. A
    // file of 1 MB gets about 4 s: the same work takes up to twice its time
    // on a busy machine, and a real model must not be refused for that.
    namespace ImportBounds
    {
        constexpr std::uint64_t fixedMicroseconds = 2000000;
        constexpr std::uint64_t microsecondsPerByte = 2;
        constexpr std::uint64_t fixedBytes = 512ull << 20;
        constexpr std::uint64_t bytesPerByte = 64;
        // No file may ask for more than this, whatever its size: the
        // products below then never overflow.
        constexpr std::uint64_t largestFileSize = 1ull << 40;

        // No file counts for more than a memory bound of this share of the
        // machine's physical memory allows (half: a machine of 2 GB counts
        // no file for more than 8 MB), so that a huge or sparse file cannot
        // claim days of processor time and more memory than there is.
        constexpr std::uint64_t memoryShareDivisor = 2;

        constexpr std::uint64_t LargestCountedSize(std::uint64_t physicalMemory)
        {
            const std::uint64_t share = physicalMemory / memoryShareDivisor;
            const std::uint64_t largest = share > fixedBytes ? (share - fixedBytes) / bytesPerByte : 0;
            return largest < largestFileSize ? largest : largestFileSize;
        }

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

        static_assert(LargestCountedSize(2048ull << 20) == 8ull << 20, "a machine of 2 GB counts at most 8 MB");
    }
}
