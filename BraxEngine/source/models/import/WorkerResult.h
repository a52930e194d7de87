#pragma once

#include "ChildImport.h"

#include <vector>

struct aiScene;

namespace BraxEngine
{
    // What an import worker wrote once it exited well: its importer's
    // error, or the scene in the importer's binary format with what that
    // format drops beside it. Read as if any helper could have written it:
    // nothing in it may crash the engine.
    namespace WorkerResult
    {
        // The scene, which the caller deletes (an empty one for a scene
        // without a root node); null, with the failure.
        aiScene* Read(const std::vector<char>& output, ChildImport::Failure& failure);
    }
}
