#pragma once

#include "models/ModelImportSettings.h"

#include <BraxEngine/DefinitionBuilder.h>
#include <BraxEngine/Model.h>
#include <BraxEngine/ModelDefinition.h>
#include <BraxEngine/ModelLibrary.h>

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/scene.h>

#include <string>

// The model library's load of a file as it was before the helper: the
// importer in the caller's own process, then the definition and the first
// model over it. The importer and its scene go before the model is made, as
// they did then, so that both ways hold the same memory while they work.
struct InProcessModel
{
    BraxEngine::ModelDefinition* definition = nullptr;
    BraxEngine::Model* model = nullptr;
    std::string error;
};

inline InProcessModel ImportInProcess(const char* path)
{
    InProcessModel result;
    {
        Assimp::Importer importer;
        const aiScene* scene = BraxEngine::ModelImportSettings::ReadFile(importer, path);
        if (scene == nullptr)
        {
            result.error = importer.GetErrorString();
            return result;
        }
        result.definition = BraxEngine::DefinitionBuilder::CreateDefinition(scene);
        if (result.definition == nullptr)
        {
            result.error = "No definition could be made of the scene.";
            return result;
        }
    }
    result.model = BraxEngine::ModelLibrary::CreateModel(result.definition);
    return result;
}
