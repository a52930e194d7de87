/*
 * Routes the lines the engine logs into the BuildMessages that currently lives. A file-scope
 * pointer names that instance. The constructor registers the static Capture with CaptureLines, and
 * the destructor unregisters it before clearing the pointer, so Capture never runs while the
 * pointer is null.
 */
#include "BuildMessages.h"

#include "models/FormatText.h"
#include "models/MessageText.h"

#include <BraxEngine/DefinitionBuilder.h>
#include <BraxEngine/Log.h>

#include <cinttypes>
#include <cstdint>

namespace BraxEngine
{
    namespace
    {
        BuildMessages* capturing = nullptr;
    }

    BuildMessages::BuildMessages()
    {
        capturing = this;
        CaptureLines(Capture);
    }

    BuildMessages::~BuildMessages()
    {
        CaptureLines(nullptr);
        capturing = nullptr;
    }

    void BuildMessages::Capture(const char* line)
    {
        // Keeps the first kept lines and only counts the rest.
        if (capturing->lines.size() < kept)
            capturing->lines.push_back(MessageText::LogLine(line));
        else
            ++capturing->leftOut;
    }

    std::vector<std::string> BuildMessages::Lines() const
    {
        std::vector<std::string> all = this->lines;
        // If kept were 3 and 5 lines came, this returns those 3 lines plus one ending in "2
        // further messages left out."
        if (this->leftOut > 0)
            all.push_back(FormatText("DefinitionBuilder::CreateDefinition() - %" PRIu64 " further messages left out.",
                                     static_cast<std::uint64_t>(this->leftOut)));
        return all;
    }
}
