#pragma once

#include <cstddef>
#include <string>

namespace BraxEngine
{
    // What the importer, and the engine after it, would spend on a document:
    // the bytes it would allocate and the steps it would take, summed over
    // the whole file. A step is about a nanosecond of the importer's work.
    // The sums saturate, so that counts a crafted file states cannot wrap.
    class ColladaImportCost
    {
    public:
        // The size of the file the user gave sets the budget: a fixed part
        // and a part for every byte.
        explicit ColladaImportCost(std::size_t fileSize);

        // Bytes cost the steps of touching them too.
        void AddBytes(std::size_t bytes);
        void AddSteps(std::size_t steps);
        // Each of count items costing that many bytes and steps.
        void AddItems(std::size_t count, std::size_t bytesEach, std::size_t stepsEach);

        std::size_t Bytes() const
        {
            return this->bytes;
        }

        std::size_t Steps() const
        {
            return this->steps;
        }

        // False, with the reason, when the cost so far lies past the budget.
        bool WithinBudget(std::string& reason) const;

        static std::size_t AllowedBytes(std::size_t fileSize);
        static std::size_t AllowedSteps(std::size_t fileSize);

        // a × b, or the largest size when it would wrap.
        static std::size_t Product(std::size_t a, std::size_t b);

    private:
        std::size_t fileSize;
        std::size_t bytes;
        std::size_t steps;
    };
}
