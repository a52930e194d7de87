#pragma once

#include <cstdint>
#include <string>

struct aiScene;

namespace BraxEngine
{
    // What a scene will cost the engine once it is back from the import
    // helper: its definition and the first model made from it. The importer
    // shares one mesh among every node that names it, so a small file can
    // name a mesh millions of times, and the engine builds a copy for each.
    // A scene is counted first, by the walk that then builds it, and refused
    // when its price passes the bounds the file's size gives the importer.
    namespace ModelCost
    {
        struct Count
        {
            std::uint64_t nodes = 0;
            std::uint64_t pairs = 0;        // (node, mesh) pairs, of any mesh
            std::uint64_t meshes = 0;       // pairs whose mesh is built, empty ones too
            std::uint64_t vertices = 0;     // of the meshes built
            std::uint64_t indices = 0;
            std::uint64_t meshBones = 0;    // (mesh built, bone) entries
            std::uint64_t weights = 0;      // bone weights of the meshes built
            std::uint64_t skinnedMeshes = 0;// meshes built with a weight, which each model skins
            std::uint64_t skinnedVertices = 0;
            std::uint64_t skinnedIndices = 0;
            std::uint64_t bones = 0;        // at most
            std::uint64_t keys = 0;         // at most
        };

        // What one of a kind costs the engine: processor time in nanoseconds
        // and memory in bytes. Measured in a release build on crafted and real
        // files, rounded up.
        struct Price
        {
            std::uint64_t nanoseconds;
            std::uint64_t bytes;
        };
        // Looking at a (node, mesh) pair, whatever its mesh.
        constexpr Price perPair{20, 0};
        // A mesh built: its vertex array, its entries in the definition and its
        // mesh in the model, whatever its size.
        constexpr Price perMesh{600, 400};
        // A vertex: transformed, 56 bytes in the vertex array, its tangents.
        constexpr Price perVertex{400, 64};
        constexpr Price perIndex{40, 4};
        constexpr Price perMeshBone{300, 120};
        constexpr Price perWeight{60, 24};
        // What a model adds for a skinned mesh: two skinned copies of the
        // geometry and each vertex's list of bones.
        constexpr Price perSkinnedMesh{2000, 600};
        constexpr Price perSkinnedVertex{800, 160};
        constexpr Price perSkinnedIndex{20, 8};
        // A bone of the definition and its copy in the model.
        constexpr Price perBone{2000, 600};
        // A key of the definition and its copy in the model, with their places
        // in the key maps and the key frames.
        constexpr Price perKey{600, 300};

        // The counting walk over the whole scene.
        Count CountScene(const aiScene* scene);

        std::uint64_t ProcessorMicroseconds(const Count& count);
        std::uint64_t MemoryBytes(const Count& count);

        // True when the scene is within the bounds of a file of countedSize
        // bytes (fileSize on disc); otherwise false with the reason in error.
        bool Check(const aiScene* scene, std::uint64_t fileSize, std::uint64_t countedSize, std::string& error);

        // What the last Check counted, for what compares it with what was built.
        const Count& LastCount();
    }
}
