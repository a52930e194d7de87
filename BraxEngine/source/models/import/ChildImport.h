#pragma once

#include <cstdint>
#include <string>

struct aiScene;

namespace BraxEngine
{
    // Imports a model file as the model library asks, but in the import
    // helper's process, bounded by the processor time and memory that the
    // file's size allows, and reads the scene back from the importer's own
    // binary format.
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
            // or the helper failed the import.
            bool ofTheFile = false;
        };

        // The scene, which the caller deletes (without a root node when the
        // importer made none); null, with the failure;
        // its reason is empty when it was given once for every load (a
        // helper that is missing or cannot be executed).
        // sizes, when given, gets the file's size and the size its bounds
        // count, for what bounds the engine's own work on the scene alike.
        struct Sizes
        {
            std::uint64_t file = 0;
            std::uint64_t counted = 0;
        };
        aiScene* Import(const char* fileName, Failure& failure, Sizes* sizes = nullptr);

        // The machine's physical memory, from which the ceiling of every
        // file's bounds follows. A test may pretend to another; 0 brings the
        // machine's own back.
        void SetPhysicalMemory(std::uint64_t bytes);
    }
}
