#pragma once

#include <BraxCore/Dictionary.h>

namespace BraxEngine
{
    class Material;
    class MaterialDefinition;

    // The process-wide cache of material files: each file is read once into a
    // definition, and every request gets a new Material of it.
    class MaterialLibrary
    {
    public:
        // A new material of the file (the caller deletes it), or null when the
        // file cannot be read or parsed; a failed file is tried again next time.
        static Material* Create(const char* fileName);
        // Deletes every definition; every Material must be gone before.
        static void Shutdown();

        // By file name exactly as given: no case folding, no path normalisation.
        static BraxCore::Dictionary<MaterialDefinition*> definitions;
        // Numbers the generated channel ids of every file of the process.
        static int anonymousShaderCounter;
    };
}
