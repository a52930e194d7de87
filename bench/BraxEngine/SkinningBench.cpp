/*
 * Measures the CPU skinning shader on a fixed mesh. SkinnedMesh builds a 30-bone chain with its
 * skinning matrices, plus a 10,000-vertex source buffer whose vertices each carry equal weights on
 * neighbouring bones. The benchmark points the shader at those weights and transforms source into
 * destination on every iteration. It runs with 1, 2 and 4 bones per vertex and reports vertices
 * per second.
 */
#include <BraxEngine/Bone.h>
#include <BraxEngine/CPUVertexShader_Skinning.h>

#include <benchmark/benchmark.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <vector>

using namespace BraxEngine;

namespace
{
    const uint32_t vertexCount = 10000;
    const uint32_t boneCount = 30;

    // A chain of 30 bones, each turned a little, and a 10,000-vertex P3T2N3T3B3
    // mesh whose every vertex has bonesPerVertex neighbouring bones of the chain.
    struct SkinnedMesh
    {
        // Each vertex takes 14 floats: 3 position, 2 uv, 3 normal, 3 tangent, 3 bitangent. Source
        // and destination share that size.
        explicit SkinnedMesh(uint32_t bonesPerVertex)
            : bones(boneCount), source(vertexCount * 14), destination(vertexCount * 14), weights(vertexCount)
        {
            for (uint32_t index = 0; index < boneCount; ++index)
            {
                bones[index].position = glm::vec3(0, 0.1f, 0);
                // Each bone turns 0.05 more than the one before it about Z and is the child of the
                // one before, so the turns add up along the chain.
                bones[index].orientation = glm::angleAxis(0.05f * static_cast<float>(index), glm::vec3(0, 0, 1));
                if (index > 0)
                    bones[index - 1].AttachChild(&bones[index]);
            }
            // The skinning matrices are taken only once the whole chain is linked, so every
            // absolute transform includes all of its parents.
            for (uint32_t index = 0; index < boneCount; ++index)
                bones[index].skinningMatrix = bones[index].GetAbsoluteTransform();

            for (uint32_t vertex = 0; vertex < vertexCount; ++vertex)
            {
                float* v = &source[vertex * 14];
                float angle = 0.001f * static_cast<float>(vertex);
                // Vertices lie on a unit circle in XZ at heights 0 to 3. The normal points outward
                // along the same XZ direction, the tangent is perpendicular to it, and the
                // bitangent points straight up.
                const float values[14] = {std::cos(angle), 3.0f * vertex / vertexCount, std::sin(angle), 0.5f, 0.5f,
                                          std::cos(angle), 0, std::sin(angle), -std::sin(angle), 0, std::cos(angle),
                                          0, 1, 0};
                for (int component = 0; component < 14; ++component)
                    v[component] = values[component];
                // The first bone rises with the vertex index: vertex 5000 gets 5000 * 30 / 10000 =
                // 15. Later shares wrap, so with 4 bones vertex 9999 uses 29, 0, 1 and 2. Every
                // weight is 1/bonesPerVertex, so each vertex's weights sum to 1.
                uint32_t first = vertex * boneCount / vertexCount;
                for (uint32_t share = 0; share < bonesPerVertex; ++share)
                    weights[vertex].PushBack(
                        VertexBoneWeight{&bones[(first + share) % boneCount], 1.0f / static_cast<float>(bonesPerVertex)});
            }
        }

        std::vector<Bone> bones;
        std::vector<float> source;
        std::vector<float> destination;
        std::vector<VertexBoneWeights> weights;
    };

    void SkinTenThousandVerticesWithThirtyBones(benchmark::State& state)
    {
        SkinnedMesh mesh(static_cast<uint32_t>(state.range(0)));
        CPUVertexShader_Skinning shader;
        // The shader reads weights through this pointer, so the mesh must outlive every Execute.
        shader.boneWeights = mesh.weights.data();
        for (auto _ : state)
        {
            shader.Execute(mesh.source.data(), VertexFormat::P3T2N3T3B3, vertexCount, mesh.destination.data());
            benchmark::DoNotOptimize(mesh.destination.data());
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * vertexCount);
    }
}

// Argument: bones per vertex.
BENCHMARK(SkinTenThousandVerticesWithThirtyBones)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);
