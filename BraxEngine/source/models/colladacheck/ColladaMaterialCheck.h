#pragma once

#include "ColladaFaults.h"
#include "ColladaLibraries.h"

namespace BraxEngine
{
    namespace ColladaMaterialCheck
    {
        // Follows the importer as it names the textures of every material
        // whose effect it finds: from a texture's sampler through the
        // effect's params to an image. Notes params that refer to each other
        // in a circle, which the importer follows for ever, and a name too
        // long for the importer's fixed text, which leaves it an empty path
        // that it asserts on.
        void Check(const Collada::Libraries& libraries, ColladaFaults& faults);
    }
}
