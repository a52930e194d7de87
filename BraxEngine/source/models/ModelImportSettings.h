#pragma once

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <string>

namespace BraxEngine
{
    // How the model library asks the importer for a model, shared with what
    // measures or fuzzes that import so that all import alike.
    namespace ModelImportSettings
    {
        // Vertex colours, lights and cameras are dropped by the importer.
        constexpr int removedComponents = aiComponent_COLORS | aiComponent_LIGHTS | aiComponent_CAMERAS;
        constexpr unsigned int importSteps = aiProcess_JoinIdenticalVertices | aiProcess_Triangulate |
                                             aiProcess_RemoveComponent | aiProcess_GenSmoothNormals |
                                             aiProcess_ImproveCacheLocality | aiProcess_SortByPType;
        static_assert(removedComponents == 0x308, "components removed on import");
        static_assert(importSteps == 0x885A, "post-processing steps of the import");

        // The scene of a file read in the caller's own process as the model
        // library's import reads it; null with the importer's error.
        inline const aiScene* ReadFile(Assimp::Importer& importer, const std::string& path)
        {
            importer.SetPropertyInteger(AI_CONFIG_PP_RVC_FLAGS, removedComponents);
            return importer.ReadFile(path, importSteps);
        }
    }
}
