#pragma once

#include <string>

namespace BraxEngine
{
    // The faults met while following the importer's reading: the importer
    // stops at the first one, so the first one is the one to report. Where
    // the importer throws first, its import ends cleanly with its own
    // message, and nothing after that point matters.
    class ColladaFaults
    {
    public:
        void Add(const std::string& fault)
        {
            if (this->first.empty() && !this->thrown)
                this->first = fault;
        }

        void ImporterThrows()
        {
            if (this->first.empty())
                this->thrown = true;
        }

        // A fault, or a throw: the reading stops either way.
        bool Any() const
        {
            return this->thrown || !this->first.empty();
        }

        const std::string& First() const
        {
            return this->first;
        }

    private:
        std::string first;
        bool thrown = false;
    };
}
