/*
 * Caches material definitions by file name and hands out a new Material on each Create call, all
 * sharing the cached definition. A file that fails to load is not cached, so the next Create tries
 * it again. Shutdown deletes every definition, so materials made earlier must not be used after
 * it.
 */
#include <BraxEngine/MaterialLibrary.h>

#include <BraxEngine/Material.h>
#include <BraxEngine/MaterialDefinition.h>

namespace BraxEngine
{
    BraxCore::Dictionary<MaterialDefinition*> MaterialLibrary::definitions(true);
    int MaterialLibrary::anonymousShaderCounter = 0;

    Material* MaterialLibrary::Create(const char* fileName)
    {
        if (fileName == nullptr)
            return nullptr;
        BraxCore::SearchResult found = definitions.Find(fileName);
        if (found.exists)
            return new Material(definitions.buffer[found.index]->value);
        MaterialDefinition* definition = new MaterialDefinition();
        if (!definition->LoadFromFile(fileName))
        {
            delete definition;
            return nullptr;
        }
        definitions.Add(fileName, definition);
        return new Material(definition);
    }

    void MaterialLibrary::Shutdown()
    {
        for (uint32_t index = 0; index < definitions.count; ++index)
            delete definitions.buffer[index]->value;
        definitions.Clear(true);
    }
}
