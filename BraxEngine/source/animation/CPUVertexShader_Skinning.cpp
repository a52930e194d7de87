/*
 * Skins a vertex on the CPU by summing, over its bone weights, each bone's skinning matrix applied
 * to the position, normal, tangent and bitangent and scaled by the weight. The weights come from
 * the boneWeights array, indexed by vertex.vertexIndex, which must cover every vertex processed.
 */
#include <BraxEngine/CPUVertexShader_Skinning.h>

#include <BraxEngine/Bone.h>

#include <glm/glm.hpp>

namespace BraxEngine
{
    CPUVertexShader_Skinning::CPUVertexShader_Skinning() : boneWeights(nullptr) {}

    void CPUVertexShader_Skinning::ProcessVertex(Vertex& vertex)
    {
        // A w of 1 lets bone translations move the position; a w of 0 keeps the three direction
        // vectors to rotation and scale.
        const glm::vec4 position(vertex.position[0], vertex.position[1], vertex.position[2], 1.0f);
        const glm::vec4 normal(vertex.normal[0], vertex.normal[1], vertex.normal[2], 0.0f);
        const glm::vec4 tangent(vertex.tangent[0], vertex.tangent[1], vertex.tangent[2], 0.0f);
        const glm::vec4 bitangent(vertex.bitangent[0], vertex.bitangent[1], vertex.bitangent[2], 0.0f);

        // A vertex without bones collapses to the origin: it is plain to see
        // that a mesh lacks weights.
        glm::vec4 skinnedPosition(0.0f), skinnedNormal(0.0f), skinnedTangent(0.0f), skinnedBitangent(0.0f);
        if (this->boneWeights != nullptr)
        {
            // Weights are summed as given and not normalised: one weight of 0.5 on an identity
            // bone halves x, y and z and leaves w at 0.5. The direction vectors are not
            // renormalised either.
            const VertexBoneWeights& weights = this->boneWeights[vertex.vertexIndex];
            for (uint32_t index = 0; index < weights.count; ++index)
            {
                const glm::mat4& skinning = weights.buffer[index].bone->skinningMatrix;
                const float weight = weights.buffer[index].weight;
                skinnedPosition += weight * (skinning * position);
                skinnedNormal += weight * (skinning * normal);
                skinnedTangent += weight * (skinning * tangent);
                skinnedBitangent += weight * (skinning * bitangent);
            }
        }
        // All four components are written back, so the position's w becomes the sum of the
        // weights.
        for (int component = 0; component < 4; ++component)
        {
            vertex.position[component] = skinnedPosition[component];
            vertex.normal[component] = skinnedNormal[component];
            vertex.tangent[component] = skinnedTangent[component];
            vertex.bitangent[component] = skinnedBitangent[component];
        }
    }
}
