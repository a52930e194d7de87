#pragma once

#include "models/format/DefinitionFormat.h"

#include <cstddef>
#include <string>
#include <vector>

namespace BraxEngine
{
    // The lines that the engine's building code logs while one lives, kept
    // for the worker's answer instead of going to the helper's log, which is
    // /dev/null. The engine posts them as they come, so an answer carries at
    // most `kept` of them, each made one line as the engine would make it: the others
    // are counted in one last line.
    class BuildMessages
    {
    public:
        static constexpr std::size_t kept = DefinitionFormat::keptMessages;

        BuildMessages();
        ~BuildMessages();
        BuildMessages(const BuildMessages&) = delete;
        BuildMessages& operator=(const BuildMessages&) = delete;

        // The lines so far, with the count of the ones left out.
        std::vector<std::string> Lines() const;

    private:
        static void Capture(const char* line);

        std::vector<std::string> lines;
        std::size_t leftOut = 0;
    };
}
