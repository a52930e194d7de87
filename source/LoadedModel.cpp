#include "LoadedModel.h"

#include <BraxEngine/Log.h>
#include <BraxEngine/Model.h>
#include <BraxEngine/ModelComponent.h>
#include <BraxEngine/ModelLibrary.h>
#include <BraxEngine/SceneNode.h>

// The material library belongs to the engine's materials; until it is part of
// the build, meshes keep the materials their files name.
#if __has_include(<BraxEngine/MaterialLibrary.h>)
#include <BraxEngine/Material.h>
#include <BraxEngine/MaterialLibrary.h>
#define VANTREL_HAS_MATERIAL_LIBRARY 1
#else
#define VANTREL_HAS_MATERIAL_LIBRARY 0
#endif

namespace
{
    BraxEngine::Material* CreateMaterial(const char* fileName)
    {
#if VANTREL_HAS_MATERIAL_LIBRARY
        return BraxEngine::MaterialLibrary::Create(fileName);
#else
        (void)fileName;
        return nullptr;
#endif
    }

    void DeleteMaterial(BraxEngine::Material* material)
    {
#if VANTREL_HAS_MATERIAL_LIBRARY
        delete material;
#else
        (void)material;
#endif
    }
}

bool LoadedModel::Load(BraxEngine::SceneNode& node, const char* modelFile,
                       std::initializer_list<const char*> meshMaterials)
{
    Release();
    BraxEngine::Model* loaded = BraxEngine::ModelLibrary::LoadFromFile(modelFile);
    if (loaded == nullptr)
        return false;
    if (loaded->meshes.count < meshMaterials.size())
    {
        BraxEngine::PostError("LoadedModel::Load() - Model '%s' has %u meshes, %u needed.", modelFile,
                        static_cast<unsigned>(loaded->meshes.count), static_cast<unsigned>(meshMaterials.size()));
        delete loaded;
        return false;
    }
    this->model = loaded;
    uint32_t index = 0;
    for (const char* materialFile : meshMaterials)
    {
        BraxEngine::Material* material = CreateMaterial(materialFile);
        if (material != nullptr)
        {
            this->model->meshes[index]->material = material;
            this->materials.push_back(material);
        }
        ++index;
    }
    node.AddComponent<BraxEngine::ModelComponent>()->SetModel(this->model);
    return true;
}

void LoadedModel::Release()
{
    for (BraxEngine::Material* material : this->materials)
        DeleteMaterial(material);
    this->materials.clear();
    delete this->model;
    this->model = nullptr;
}
