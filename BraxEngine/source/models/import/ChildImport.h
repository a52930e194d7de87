#pragma once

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
        // the import; empty when the reason was given once for every load
        // (a helper that cannot be started).
        aiScene* Import(const char* fileName, std::string& error);
    }
}
