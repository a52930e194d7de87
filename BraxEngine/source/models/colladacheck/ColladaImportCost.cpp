/*
 * Keeps running totals of the bytes and steps an import would cost and compares them with a budget
 * that grows with the file's size. Every addition and multiplication goes through Sum or Product,
 * which pin the result at SIZE_MAX instead of wrapping. A count read from a file therefore cannot
 * wrap a total back to a small value.
 */
#include "ColladaImportCost.h"

#include "ColladaCostWeights.h"
#include "ColladaLimits.h"

#include <cstdint>
#include <cstdio>

namespace BraxEngine
{
    namespace
    {
        std::size_t Sum(std::size_t a, std::size_t b)
        {
            std::size_t sum;
            // The builtin reports wrapping, so SIZE_MAX + 1 gives SIZE_MAX rather than 0.
            return __builtin_add_overflow(a, b, &sum) ? SIZE_MAX : sum;
        }
    }

    ColladaImportCost::ColladaImportCost(std::size_t fileSize) : fileSize(fileSize), bytes(0), steps(0)
    {
    }

    std::size_t ColladaImportCost::Product(std::size_t a, std::size_t b)
    {
        std::size_t product;
        return __builtin_mul_overflow(a, b, &product) ? SIZE_MAX : product;
    }

    void ColladaImportCost::AddBytes(std::size_t more)
    {
        this->bytes = Sum(this->bytes, more);
        // Adding 1000 bytes also adds 1000 × touchedByteSteps steps, saturated like the bytes.
        AddSteps(Product(more, ColladaCostWeights::touchedByteSteps));
    }

    void ColladaImportCost::AddSteps(std::size_t more)
    {
        this->steps = Sum(this->steps, more);
    }

    void ColladaImportCost::AddItems(std::size_t count, std::size_t bytesEach, std::size_t stepsEach)
    {
        // Each product saturates on its own before it is summed into its total.
        AddBytes(Product(count, bytesEach));
        AddSteps(Product(count, stepsEach));
    }

    std::size_t ColladaImportCost::AllowedBytes(std::size_t fileSize)
    {
        // A fixed allowance plus a share for each file byte; a file of size 0 gets only the fixed
        // part.
        return Sum(ColladaLimits::budgetBytes, Product(fileSize, ColladaLimits::budgetBytesPerFileByte));
    }

    std::size_t ColladaImportCost::AllowedSteps(std::size_t fileSize)
    {
        return Sum(ColladaLimits::budgetSteps, Product(fileSize, ColladaLimits::budgetStepsPerFileByte));
    }

    bool ColladaImportCost::WithinBudget(std::string& reason) const
    {
        const std::size_t fileSize = this->fileSize;
        // Exceeding either limit is enough to fail.
        if (this->bytes <= AllowedBytes(fileSize) && this->steps <= AllowedSteps(fileSize))
            return true;
        char text[256];
        // Megabytes are whole units of 2^20 from the shift, so 3,000,000 bytes shows as 2;
        // snprintf cuts the message at the buffer's size.
        std::snprintf(text, sizeof(text),
                      "Importing the file would take about %zu MB and %.1f billion steps, more than a file of %zu bytes "
                      "is allowed (%zu MB and %.1f billion steps).",
                      this->bytes >> 20, static_cast<double>(this->steps) / 1e9, fileSize, AllowedBytes(fileSize) >> 20,
                      static_cast<double>(AllowedSteps(fileSize)) / 1e9);
        reason = text;
        return false;
    }
}
