#pragma once

#include <string>

namespace BraxEngine
{
    // The faults met while following the importer's reading: the importer
    // stops at the first one, so the first one is the one to report.
    class ColladaFaults
    {
    public:
        void Add(const std::string& fault)
        {
            if (this->first.empty())
                this->first = fault;
        }

        bool Any() const
        {
            return !this->first.empty();
        }

        const std::string& First() const
        {
            return this->first;
        }

    private:
        std::string first;
    };
}
