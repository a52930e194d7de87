/*
 * Deletes what a model definition and its per-mesh weight lists hold, element by element up to
 * each array's count; the arrays themselves and the channel key maps are left to their owners.
 */
#include <BraxEngine/ModelDefinition.h>

#include <BraxEngine/Bone.h>
#include <BraxEngine/VertexArray.h>

#if __has_include(<BraxEngine/Material.h>)
#include <BraxEngine/Material.h>
// Material deletion below is compiled only when the material header exists.
#define BRAXENGINE_MODELS_HAVE_MATERIAL 1
#endif

namespace BraxEngine
{
    MeshBoneWeights::~MeshBoneWeights()
    {
        for (uint32_t index = 0; index < this->count; ++index)
            delete this->buffer[index];
    }

    ModelDefinition::ModelDefinition() : tangentsGenerated(false) {}

    ModelDefinition::~ModelDefinition()
    {
        // The vertex arrays queue their GL buffers for deletion on the main thread.
        for (uint32_t index = 0; index < this->vertexArrays.count; ++index)
            delete this->vertexArrays.buffer[index];
#ifdef BRAXENGINE_MODELS_HAVE_MATERIAL
        for (uint32_t index = 0; index < this->materials.count; ++index)
            delete this->materials.buffer[index];
#endif
        for (uint32_t index = 0; index < this->meshBoneWeights.count; ++index)
            delete this->meshBoneWeights.buffer[index];
        // Each dictionary item holds its bone in value; only the bone is deleted here.
        for (uint32_t index = 0; index < this->bones.count; ++index)
            delete this->bones.buffer[index]->value;
        for (uint32_t index = 0; index < this->keys.count; ++index)
            delete this->keys.buffer[index];
        // The animation deletes the channel key maps.
    }
}
