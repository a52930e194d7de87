// libFuzzer target of the engine's reader of an import's answer, alone and in
// process: whatever the bytes, the reader either refuses them with a message
// and keeps nothing, or gives a definition that holds only what it checks
// (finite numbers, indices inside their tables) and that writes back to the
// very same bytes, the one answer of its definition. A crash, a sanitizer
// report or an abort below is a finding.

#include "models/format/DefinitionFormat.h"
#include "rendering/DeletionQueues.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace BraxEngine;
    const char* bytes = reinterpret_cast<const char*>(data);
    DefinitionFormat::Answer answer;
    std::string error;
    // A deleted vertex array, of a refused answer too, queues its GL buffers
    // for a renderer, which there is none of here to take them.
    if (!DefinitionFormat::Read(bytes, size, answer, error))
    {
        if (answer.definition != nullptr || !answer.messages.empty() || error.empty())
        {
            std::fprintf(stderr, "A refused answer kept something, or said nothing.\n");
            std::abort();
        }
        DeletionQueues::Discard();
        return 0;
    }
    std::vector<char> again;
    DefinitionFormat::Write(answer.definition.get(), answer.messages, again);
    if (again.size() != size || std::memcmp(again.data(), bytes, size) != 0)
    {
        std::fprintf(stderr, "An answer read whole writes back to other bytes.\n");
        std::abort();
    }
    answer.definition.reset();
    DeletionQueues::Discard();
    return 0;
}
