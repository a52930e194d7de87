/*
 * Times vertex merging and tangent generation on a synthetic height-field grid whose corners
 * repeat. GridCorners builds the float stream once per benchmark, before timing starts. The merge
 * benchmarks feed it to a builder eight floats at a time, making a fresh builder each iteration.
 * LinearMeshBuilder gives a first-match linear search as a baseline against MeshBuilder on the
 * same input. TangentGeneration merges once and times only GenerateTangentsAndBitangents, and all
 * throughput counts triangles.
 */
#include <BraxEngine/MeshBuilder.h>
#include <BraxEngine/VertexArray.h>
#include <BraxEngine/VertexArrayLibrary.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{
    // A height-field grid of quads as P3T2N3 vertices, emitted triangle corner by
    // triangle corner as a model importer or a navigation preview would: every
    // inner grid point recurs in six triangles.
    std::vector<float> GridCorners(int64_t triangleCount)
    {
        // Each quad is two triangles, so an odd count drops the spare one.
        const int64_t quads = triangleCount / 2;
        // Columns becomes the smallest square side that holds all quads. For 1000 triangles, 500
        // quads give 23 columns (22*22=484 is too few), and rows rounds 500/23 up to 22, whose
        // last row the made counter leaves partly empty.
        int64_t columns = 1;
        while (columns * columns < quads)
            ++columns;
        const int64_t rows = (quads + columns - 1) / columns;
        std::vector<float> corners;
        corners.reserve(static_cast<size_t>(quads) * 6 * 8);
        auto push = [&](int64_t x, int64_t z) {
            // The height depends only on the grid point, so a repeated point always merges, while
            // neighbours take one of five levels from 0 to 1.
            const float height = static_cast<float>((x * 7 + z * 13) % 5) * 0.25f;
            // Eight floats: position, texture coordinates spread over the grid, and an upward
            // normal.
            const float vertex[8] = {float(x), height, float(z), float(x) / columns, float(z) / rows, 0, 1, 0};
            corners.insert(corners.end(), vertex, vertex + 8);
        };
        int64_t made = 0;
        for (int64_t z = 0; z < rows && made < quads; ++z)
        {
            for (int64_t x = 0; x < columns && made < quads; ++x, ++made)
            {
                // The corners (x,z) and (x+1,z+1) are each pushed twice, so each quad adds six
                // corners but only four distinct points.
                push(x, z);
                push(x, z + 1);
                push(x + 1, z + 1);
                push(x + 1, z + 1);
                push(x + 1, z);
                push(x, z);
            }
        }
        return corners;
    }

    // The search from the first stored vertex, as a reference for the growth.
    class LinearMeshBuilder
    {
    public:
        explicit LinearMeshBuilder(uint32_t vertexSize) : vertexSize(vertexSize) {}

        // Components are compared with exact ==, and the first stored match's index is reused.
        // Otherwise the vertex is appended with index count, so the cost grows with every stored
        // vertex.
        void EmitVertex(const float* vertex)
        {
            const uint32_t count = static_cast<uint32_t>(this->vertices.size() / this->vertexSize);
            for (uint32_t candidate = 0; candidate < count; ++candidate)
            {
                const float* stored = &this->vertices[static_cast<size_t>(candidate) * this->vertexSize];
                uint32_t component = 0;
                while (component < this->vertexSize && stored[component] == vertex[component])
                    ++component;
                if (component == this->vertexSize)
                {
                    this->indices.push_back(candidate);
                    return;
                }
            }
            this->vertices.insert(this->vertices.end(), vertex, vertex + this->vertexSize);
            this->indices.push_back(count);
        }

        uint32_t vertexSize;
        std::vector<float> vertices;
        std::vector<uint32_t> indices;
    };

    void MeshBuilderMerge(benchmark::State& state)
    {
        const std::vector<float> corners = GridCorners(state.range(0));
        for (auto _ : state)
        {
            // A new builder each iteration makes every timed merge start from empty storage.
            BraxEngine::MeshBuilder builder(8);
            for (size_t start = 0; start < corners.size(); start += 8)
                builder.EmitVertex(&corners[start]);
            // Keeps the indices live so the merge is not optimised away.
            benchmark::DoNotOptimize(builder.indices.buffer);
        }
        state.SetItemsProcessed(state.iterations() * state.range(0));
    }

    void LinearSearchMerge(benchmark::State& state)
    {
        const std::vector<float> corners = GridCorners(state.range(0));
        for (auto _ : state)
        {
            LinearMeshBuilder builder(8);
            for (size_t start = 0; start < corners.size(); start += 8)
                builder.EmitVertex(&corners[start]);
            benchmark::DoNotOptimize(builder.indices.data());
        }
        state.SetItemsProcessed(state.iterations() * state.range(0));
    }

    void TangentGeneration(benchmark::State& state)
    {
        // Merging and array creation happen once, outside the timed loop.
        const std::vector<float> corners = GridCorners(state.range(0));
        BraxEngine::MeshBuilderP3T2N3 builder;
        for (size_t start = 0; start < corners.size(); start += 8)
            builder.EmitVertex(&corners[start]);
        BraxEngine::VertexArray* array = BraxEngine::VertexArrayLibrary::CreateFromMeshBuilder(builder);
        for (auto _ : state)
            benchmark::DoNotOptimize(array->GenerateTangentsAndBitangents());
        state.SetItemsProcessed(state.iterations() * state.range(0));
        delete array;
    }
}

// Items are triangles.
BENCHMARK(MeshBuilderMerge)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// The quadratic search at 100,000 triangles takes minutes: it stops at 10,000.
BENCHMARK(LinearSearchMerge)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(TangentGeneration)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
