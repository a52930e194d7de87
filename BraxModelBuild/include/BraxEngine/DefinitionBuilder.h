#pragma once

#include <assimp/matrix4x4.h>

struct aiNode;
struct aiScene;

namespace BraxEngine
{
    class ModelDefinition;

    // Builds a model's definition from an imported scene: the half of model
    // loading that runs where the file is imported (the import helper's
    // worker), apart from the library that keeps definitions and makes models.
    class DefinitionBuilder
    {
    public:
        static ModelDefinition* CreateDefinition(const aiScene* scene);
        static void ProcessNode(const aiScene* scene, const aiNode* node, const aiMatrix4x4& parentTransform,
                                ModelDefinition* definition);
    };
}
