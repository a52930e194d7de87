#pragma once

#include "ChildImport.h"

#include <vector>

namespace BraxEngine
{
    // What an import worker wrote once it exited well: its importer's error,
    // or the definition it built, in the engine's own format. Read as if any
    // helper could have written it: nothing in it may crash the engine.
    namespace WorkerResult
    {
        // True with the answer; false with the failure. A malformed answer
        // is no verdict on the file: the failure says what was wrong with it.
        bool Read(const std::vector<char>& output, DefinitionFormat::Answer& answer, ChildImport::Failure& failure);
    }
}
