/*
 * Owns one model loaded from a file, plus the materials created for its meshes. Load releases
 * anything already held, loads the file, checks that there is a mesh for every listed material,
 * puts each material on its mesh and hands the model to the node's Model component. Release
 * deletes everything Load created, and SetEmissiveColour adjusts the first material.
 */
#include "LoadedModel.h"

#include <BraxEngine/Log.h>
#include <BraxEngine/Material.h>
#include <BraxEngine/ShaderParameterCache.h>
#include <BraxEngine/MaterialLibrary.h>
#include <BraxEngine/Model.h>
#include <BraxEngine/ModelComponent.h>
#include <BraxEngine/ModelLibrary.h>
#include <BraxEngine/SceneNode.h>

bool LoadedModel::Load(BraxEngine::SceneNode& node, const char* modelFile,
                       std::initializer_list<const char*> meshMaterials)
{
    Release();
    BraxEngine::Model* loaded = BraxEngine::ModelLibrary::LoadFromFile(modelFile);
    if (loaded == nullptr)
        return false;
    // More materials than meshes would index past the mesh list. In that case the model is deleted
    // and nothing is kept, so model stays null.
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
        BraxEngine::Material* material = BraxEngine::MaterialLibrary::Create(materialFile);
        if (material != nullptr)
            this->model->meshes[index]->material = material;
        // The material's slot is pushed even when Create gave null, which keeps the index in step
        // with the mesh.
        this->materials.push_back(material);
        ++index;
    }
    node.AddComponent<BraxEngine::ModelComponent>()->SetModel(this->model);
    return true;
}

void LoadedModel::SetEmissiveColour(const glm::vec3& colour)
{
    if (!this->materials.empty() && this->materials[0] != nullptr)
        this->materials[0]->parameters.Set("EmissiveColour", colour);
}

void LoadedModel::Release()
{
    for (BraxEngine::Material* material : this->materials)
        delete material;
    // The list is cleared so a second Release, or the destructor after an explicit Release,
    // deletes nothing twice.
    this->materials.clear();
    delete this->model;
    this->model = nullptr;
}
