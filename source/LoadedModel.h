#pragma once

#include <glm/vec3.hpp>

#include <initializer_list>
#include <vector>

namespace BraxEngine
{
    class Material;
    class Model;
    class SceneNode;
}

// A model instance that a game object loads for itself, with the materials it
// puts on the model's meshes. The object owns both: the model library and the
// "Model" component only lend them.
class LoadedModel
{
public:
    LoadedModel() = default;
    LoadedModel(const LoadedModel&) = delete;
    LoadedModel& operator=(const LoadedModel&) = delete;
    ~LoadedModel() { Release(); }

    // Loads the file and gives mesh i the material file i (a missing material
    // keeps the file's own); the model is shown through the node's "Model"
    // component. False when the file cannot be loaded or has fewer meshes than
    // materials listed: the node then shows nothing.
    bool Load(BraxEngine::SceneNode& node, const char* modelFile, std::initializer_list<const char*> meshMaterials);

    // The glow of the first mesh's material, when that material loaded: the
    // glowing objects' models have that one mesh.
    void SetEmissiveColour(const glm::vec3& colour);

    // Deletes the materials in mesh order, then the model. The node must no
    // longer be in a scene that could draw it.
    void Release();

    BraxEngine::Model* model = nullptr;
    // One slot per listed material, in mesh order: null where the file failed,
    // so that slot i is always mesh i's.
    std::vector<BraxEngine::Material*> materials;
};
