#pragma once

#include <cstdint>

namespace BraxEngine
{
    // The importer reads a model archive's entries unpacked, so an archive's
    // bounds grow with what its directory says the entries hold. A directory
    // may claim anything: no archive counts for more than this many times
    // its own size, well past what deflate saves on a real model.
    namespace ArchiveContent
    {
        constexpr std::uint64_t largestRatio = 32;

        // The size the bounds count for the file: its own size, or for a
        // model archive (a name ending in ".zae", in any case) the unpacked
        // size of its entries, capped as above. An archive under another
        // name, or a document with an archive appended, counts its own size.
        std::uint64_t CountedSize(const char* fileName, std::uint64_t fileSize);
    }
}
