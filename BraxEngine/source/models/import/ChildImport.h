#pragma once

#include "models/format/DefinitionFormat.h"

#include <cstdint>
#include <string>

namespace BraxEngine
{
    // Imports a model file as the model library asks, and builds its
    // definition, but in the import helper's process, bounded by the
    // processor time and memory that the file's size allows; reads the
    // definition back from the engine's own format.
    namespace ChildImport
    {
        struct Failure
        {
            // The importer's own text, or the bound, signal or failure that
            // ended the import.
            std::string reason;
            // The same file, unchanged, would be refused the same way again:
            // the importer's error, a bound it passed, a signal of the
            // import's own, a scene nested too deep. False where the machine
            // or the helper failed the import, or sent a malformed answer.
            bool ofTheFile = false;
            // No model can load until the helper is mended: the reason is
            // said on standard error too, not only in the log.
            bool noModelCanLoad = false;
        };

        // True with the answer: the definition (null when the scene had no
        // root node) and the messages its build posted, in order. False with
        // the failure, whose reason is empty when it was given once for every
        // load (a helper that is missing or cannot be executed).
        bool Import(const char* fileName, DefinitionFormat::Answer& answer, Failure& failure);

        // The machine's physical memory, from which the ceiling of every
        // file's bounds follows. A test may pretend to another; 0 brings the
        // machine's own back.
        void SetPhysicalMemory(std::uint64_t bytes);
    }
}
