#pragma once

#include <BraxCore/Dictionary.h>
#include <BraxCore/Map.h>
#include <BraxCore/Vector.h>
#include <BraxEngine/Animation.h>

#include <cstdint>

namespace BraxEngine
{
    class Bone;
    class Material;
    class VertexArray;

    struct VertexWeight
    {
        uint32_t vertexIndex;
        float weight;
    };

    // The vertices one bone moves in one mesh. The bone belongs to the
    // definition's bones: naming it by pointer keeps an entry's size its own,
    // however long the bone's name.
    struct BoneWeights
    {
        Bone* bone;
        BraxCore::Vector<VertexWeight> weights;
    };

    // The bones of one mesh, in the order the importer lists them; owns its entries.
    class MeshBoneWeights : public BraxCore::Vector<BoneWeights*>
    {
    public:
        MeshBoneWeights() = default;
        MeshBoneWeights(const MeshBoneWeights&) = delete;
        MeshBoneWeights& operator=(const MeshBoneWeights&) = delete;
        ~MeshBoneWeights();
    };

    // What one model file holds, imported once and shared by every model made
    // from it. Entry i of the three per-mesh lists belongs to the i-th mesh.
    class ModelDefinition
    {
    public:
        ModelDefinition();
        ModelDefinition(const ModelDefinition&) = delete;
        ModelDefinition& operator=(const ModelDefinition&) = delete;
        ~ModelDefinition();

        BraxCore::Vector<VertexArray*> vertexArrays;
        BraxCore::Vector<Material*> materials;
        BraxCore::Vector<MeshBoneWeights*> meshBoneWeights;
        BraxCore::Dictionary<Bone*> bones;
        Animation animation;
        BraxCore::Map<ChannelKeyMap*, Bone*> channels;
        BraxCore::Vector<AnimationKey*> keys;
        bool tangentsGenerated;

        // Deletes a material of materials: the materials library is the
        // engine's, above the building of definitions, and installs this when
        // it makes its first material.
        static void (*deleteMaterial)(Material* material);
    };
}
