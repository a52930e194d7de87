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
            // (node, mesh) pairs, whatever the mesh.
            std::uint64_t pairs = 0;
            // The pairs whose mesh is built, empty ones too, and what they hold.
            std::uint64_t meshes = 0;
            std::uint64_t vertices = 0;
            std::uint64_t indices = 0;
            std::uint64_t meshBones = 0;
            std::uint64_t weights = 0;
            // The meshes built with a weight, which every model skins.
            std::uint64_t skinnedMeshes = 0;
            std::uint64_t skinnedVertices = 0;
            std::uint64_t skinnedIndices = 0;
            // At most.
            std::uint64_t bones = 0;
            std::uint64_t keys = 0;
        };

        // What one of a kind costs the engine: processor time in nanoseconds
        // and memory in bytes, chosen from the benchmark ModelBuild (release
        // build). The slowest build is a process's first, whose memory is all
        // new to it (as a level's is): its allocator and page faults make it
        // 3 to 10 times a repeated build. Processor time is priced at about
        // 1.5 times a first build on a machine busy with other builds, and
        // memory, which is the same on every run, at 1.1 to 1.3 times.
        struct Price
        {
            std::uint64_t nanoseconds;
            std::uint64_t bytes;
        };
        // Walking a node, and looking at a (node, mesh) pair whatever its mesh.
        constexpr Price perNode{200, 0};
        constexpr Price perPair{20, 0};
        // A mesh built: its vertex array, its entries in the definition and
        // its mesh in the model, whatever its size (an empty mesh: up to
        // 5.0 µs and 346 bytes).
        constexpr Price perMesh{7500, 450};
        // A vertex: transformed, 56 bytes in the vertex array; an index: 4
        // bytes; and the tangents, which cost by the triangle. Per vertex, up
        // to 0.69 µs at 3 indices, 0.85 µs at 5.5 and 1.54 µs at 24; 70, 79
        // and 155 bytes.
        constexpr Price perVertex{1000, 64};
        constexpr Price perIndex{60, 4};
        constexpr Price perMeshBone{1000, 200};
        constexpr Price perWeight{450, 40};
        // What a model adds for a skinned mesh: two skinned copies of the
        // geometry and each vertex's list of bones. Per vertex, with the
        // static part, up to 3.9 µs at 1 weight and 5.5 indices and 4.8 µs
        // at 4 weights and 6 indices; 273 to 400 bytes.
        constexpr Price perSkinnedMesh{4000, 600};
        constexpr Price perSkinnedVertex{4000, 160};
        constexpr Price perSkinnedIndex{40, 8};
        // A bone of the definition and its copy in the model, with a
        // channel's key map (a channel of 2 keys: up to 27 µs and 1,437 bytes).
        constexpr Price perBone{30000, 1200};
        // A key of the definition and its copy in the model, with their places
        // in the key maps and the key frames (up to 3.3 µs and 231 bytes).
        constexpr Price perKey{5000, 300};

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
