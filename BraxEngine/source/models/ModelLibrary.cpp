#include <BraxEngine/ModelLibrary.h>

#include <BraxEngine/Log.h>
#include <BraxEngine/Model.h>
#include <BraxEngine/ModelDefinition.h>
#include <BraxEngine/VertexArray.h>

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include "ColladaImportCheck.h"

namespace BraxEngine
{
    BraxCore::Dictionary<ModelDefinition*> ModelLibrary::definitions;

    namespace
    {
        // Vertex colours, lights and cameras are dropped by the importer.
        const int removedComponents = aiComponent_COLORS | aiComponent_LIGHTS | aiComponent_CAMERAS;
        const unsigned int importSteps = aiProcess_JoinIdenticalVertices | aiProcess_Triangulate |
                                         aiProcess_RemoveComponent | aiProcess_GenSmoothNormals |
                                         aiProcess_ImproveCacheLocality | aiProcess_SortByPType;
        static_assert(removedComponents == 0x308, "components removed on import");
        static_assert(importSteps == 0x885A, "post-processing steps of the import");
    }

    Model* ModelLibrary::LoadFromFile(const char* fileName)
    {
        if (fileName == nullptr)
        {
            PostError("Error importing %s: %s", "(null)", "No file name.");
            return nullptr;
        }

        BraxCore::SearchResult found = definitions.Find(fileName);
        if (found.exists)
        {
            ModelDefinition* cached = definitions.buffer[found.index]->value;
            return cached != nullptr ? CreateModel(cached) : nullptr;
        }

        ColladaImportCheck check;
        if (!check.Accepts(fileName))
        {
            PostError("Error importing %s: %s", fileName, check.error.c_str());
            return nullptr;
        }

        ModelDefinition* definition = nullptr;
        {
            Assimp::Importer importer;
            importer.SetPropertyInteger(AI_CONFIG_PP_RVC_FLAGS, removedComponents);
            const aiScene* scene = importer.ReadFile(fileName, importSteps);
            if (scene == nullptr)
            {
                PostError("Error importing %s: %s", fileName, importer.GetErrorString());
                return nullptr;
            }
            definition = CreateDefinition(scene);
            if (definition == nullptr)
            {
                PostError("Error creating model info for %s: %s", fileName, importer.GetErrorString());
                return nullptr;
            }
            definitions.Add(fileName, definition);
        }
        return CreateModel(definition);
    }

    void ModelLibrary::Shutdown()
    {
        for (uint32_t index = 0; index < definitions.count; ++index)
            delete definitions.buffer[index]->value;
        definitions.Clear(true);
    }

    Model* ModelLibrary::CreateModel(ModelDefinition* definition)
    {
        Model* model = new Model();
        model->CopyBones(definition->bones);
        model->CopyAnimation(definition->animation, definition->channels);
        for (uint32_t index = 0; index < definition->vertexArrays.count; ++index)
        {
            VertexArray* geometry = definition->vertexArrays.buffer[index];
            Material* material = definition->materials.buffer[index];
            const MeshBoneWeights* boneWeights = definition->meshBoneWeights.buffer[index];
            if (boneWeights != nullptr)
                model->AttachMesh(geometry, material, boneWeights);
            else
                model->AttachMesh(geometry, material);
        }
        if (!definition->tangentsGenerated)
        {
            for (uint32_t index = 0; index < model->meshes.count; ++index)
                model->meshes.buffer[index]->geometry->GenerateTangentsAndBitangents();
            definition->tangentsGenerated = true;
        }
        return model;
    }
}
