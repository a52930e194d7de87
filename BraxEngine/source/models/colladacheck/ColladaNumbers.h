#pragma once

#include <cstddef>

namespace BraxEngine
{
    // Numbers in element text, read as the importer's COLLADA reader reads
    // them: without a sign, wrapping at 2^32, and never past a character it
    // does not take, so that text after a stray character reads as zeros.
    namespace ColladaNumbers
    {
        // Digits up to the first other character, modulo 2^32.
        unsigned int ReadUnsigned(const char*& text);

        // Spaces, tabs and line ends; a form feed is not skipped.
        void SkipSpaces(const char*& text);

        // A primitive's index: one sign, the digits as above, taken as a
        // signed 32-bit number, and below zero read as zero.
        std::size_t ReadIndex(const char*& text);

        // True when a character of the text is one that the primitive reader
        // neither reads nor skips: it would read that place for ever.
        bool StallsIndexReading(const char* text);

        // A real number as the importer reads it, as a double; false where
        // the importer would refuse the text or overflow its digits.
        bool ReadReal(const char*& text, double& value);
    }
}
