#pragma once

#include "ColladaLibraries.h"

#include <cstddef>
#include <utility>

namespace BraxEngine
{
    // A skin's weight counts and index pairs read again from the text the
    // importer read them from, one after another, as the importer holds
    // them: past what it read from the text, and past a character at which
    // its reading stalls, every number is 0.
    namespace ColladaSkinWeights
    {
        class Counts
        {
        public:
            explicit Counts(const Collada::ReadNumbers& numbers);

            // While false, every further count is 0.
            bool Active() const;
            std::size_t Next();

        private:
            const char* text;
            std::size_t index;
            std::size_t read;
            bool stalled;
        };

        class Pairs
        {
        public:
            explicit Pairs(const Collada::ReadNumbers& numbers);

            // While false, every further pair is (0, 0).
            bool Active() const;
            void SkipTo(std::size_t pair);
            std::pair<std::size_t, std::size_t> Next();

        private:
            const char* text;
            std::size_t index;
            std::size_t read;
            bool stalled;
        };
    }
}
