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
        // The scene, which the caller deletes (without a root node when the
        // importer made none); null with the reason in error:
        // the importer's own text, or the bound, signal or failure that ended
        // the import.
        // sizes, when given, gets the file's size and the size its bounds
        // count, for what bounds the engine's own work on the scene alike.
        struct Sizes
        {
            std::uint64_t file = 0;
            std::uint64_t counted = 0;
        };
        aiScene* Import(const char* fileName, std::string& error, Sizes* sizes = nullptr);
    }
}
