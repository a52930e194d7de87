#pragma once

#include <BraxCore/Dictionary.h>

namespace BraxEngine
{
    class Model;
    class ModelDefinition;

    // The process-wide cache of imported model files: each file is imported
    // once into a definition (built by DefinitionBuilder in the import
    // helper), and every request gets a new model over it.
    // One thread at a time uses it (the game's main thread, or its update
    // thread while the main thread does not): it takes no lock, and its
    // import helper holds one conversation at a time.
    class ModelLibrary
    {
    public:
        // A new model of the file, owned by the caller, who deletes it before
        // Shutdown; null, with a message, when the file cannot be imported.
        // Files are known by their name exactly as given. A file refused for
        // what it holds is refused again with the same message, without
        // another import, until it changes or the library shuts down.
        static Model* LoadFromFile(const char* fileName);

        // Deletes every definition, whatever still uses it.
        static void Shutdown();

        static Model* CreateModel(ModelDefinition* definition);

        static BraxCore::Dictionary<ModelDefinition*> definitions;
    };
}
