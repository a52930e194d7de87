/*
 * Frees everything a model definition owns when it is destroyed, walking each owning list up to
 * its count and deleting each vertex array, material, per-mesh weight set, bone value and key in
 * turn.
 */
#include <BraxEngine/ModelDefinition.h>

#include <BraxEngine/Bone.h>
#include <BraxEngine/VertexArray.h>

namespace BraxEngine
{
    MeshBoneWeights::~MeshBoneWeights()
    {
        for (uint32_t index = 0; index < this->count; ++index)
            delete this->buffer[index];
    }

    // Materials are freed only through this hook, so while it stays null the destructor leaves
    // every material undeleted.
    void (*ModelDefinition::deleteMaterial)(Material* material) = nullptr;

    ModelDefinition::ModelDefinition() : tangentsGenerated(false) {}

    ModelDefinition::~ModelDefinition()
    {
        // The vertex arrays queue their GL buffers for deletion on the main thread.
        for (uint32_t index = 0; index < this->vertexArrays.count; ++index)
            delete this->vertexArrays.buffer[index];
        for (uint32_t index = 0; index < this->materials.count; ++index)
        {
            if (this->materials.buffer[index] != nullptr && deleteMaterial != nullptr)
                deleteMaterial(this->materials.buffer[index]);
        }
        for (uint32_t index = 0; index < this->meshBoneWeights.count; ++index)
            delete this->meshBoneWeights.buffer[index];
        // Only the value each bone entry holds is deleted here, not the entry itself.
        for (uint32_t index = 0; index < this->bones.count; ++index)
            delete this->bones.buffer[index]->value;
        for (uint32_t index = 0; index < this->keys.count; ++index)
            delete this->keys.buffer[index];
        // The animation deletes the channel key maps.
    }
}
