// What the engine spends on a scene once it is back from the import helper,
// from which the prices of its count are chosen:
//
//   ModelBuild/<kind>/vertices:V/faces:F/weights:W/pairs:P
//       the definition and the first model of a scene in memory whose one
//       mesh (V vertices, F triangles, W weights for each vertex) P nodes
//       name; per pair-vertex: time_per_pair_vertex and bytes_per_pair_vertex
//       (the memory the definition and model hold, by the allocator's count;
//       an empty mesh's figures are per pair), and the count's price of it
//   ModelBuild/animated/channels:C/keys:K
//       the same of a scene of C nodes each moved by a channel of K keys
//       (a bone of each node and K keys of each channel); its figures are
//       per channel
//   ModelCount/<kind>/...   the counting walk over the same scene
//   ModelCount/<file>/count        the counting walk over a game model's scene
//   ModelCount/<file>/whole_load   ModelLibrary::LoadFromFile of the model,
//                                  through the kept helper, the cache emptied
//
// With BRAX_BENCH_LEVELS naming a folder, for each .dae in it:
//   ModelLevel/<file>   the definition and first model of the level's scene
//                       (imported once, in this process), with the memory
//                       they hold, beside the count's price of the scene and
//                       the bounds of the file's size (price_s, bound_s,
//                       price_MB, bound_MB, measured_MB)
//
// With BRAX_BENCH_ONCE set, each ModelBuild runs once: the process's own
// processor time and peak memory (as /usr/bin/time gives them, one shape a
// process) are then those of a first build, whose memory is all new to the
// process, as a game's level is.
//
// Under the sanitizers the shapes are a tenth as large: the run only shows
// that the benchmarks work.

#include "models/ModelCost.h"
#include "models/ModelImportSettings.h"
#include "models/import/ImportBounds.h"

#include <BraxEngine/GarbageCollector.h>
#include <BraxEngine/Model.h>
#include <BraxEngine/ModelDefinition.h>
#include <BraxEngine/ModelLibrary.h>

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/scene.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <malloc.h>

using namespace BraxEngine;

namespace
{
#if defined(__SANITIZE_ADDRESS__)
    const unsigned int scale = 10;
#else
    const unsigned int scale = 1;
#endif

    struct Shape
    {
        const char* kind;
        unsigned int vertices;
        unsigned int faces;
        unsigned int weightsPerVertex;
        unsigned int pairs;
        // Nodes under the root, each moved by a channel of this many keys.
        unsigned int channels = 0;
        unsigned int keys = 0;
    };

    void Animate(aiScene* scene, const Shape& shape)
    {
        std::vector<aiNode*> nodes;
        aiAnimation* animation = new aiAnimation();
        animation->mDuration = shape.keys;
        animation->mTicksPerSecond = 1.0;
        animation->mNumChannels = shape.channels;
        animation->mChannels = new aiNodeAnim*[shape.channels];
        for (unsigned int index = 0; index < shape.channels; ++index)
        {
            const std::string name = "Moved" + std::to_string(index);
            nodes.push_back(new aiNode(name));
            aiNodeAnim* channel = new aiNodeAnim();
            channel->mNodeName.Set(name);
            channel->mNumPositionKeys = channel->mNumRotationKeys = channel->mNumScalingKeys = shape.keys;
            channel->mPositionKeys = new aiVectorKey[shape.keys];
            channel->mRotationKeys = new aiQuatKey[shape.keys];
            channel->mScalingKeys = new aiVectorKey[shape.keys];
            for (unsigned int key = 0; key < shape.keys; ++key)
            {
                channel->mPositionKeys[key] = aiVectorKey(key, aiVector3D(static_cast<float>(key), 0, 0));
                channel->mRotationKeys[key] = aiQuatKey(key, aiQuaternion());
                channel->mScalingKeys[key] = aiVectorKey(key, aiVector3D(1, 1, 1));
            }
            animation->mChannels[index] = channel;
        }
        scene->mRootNode->addChildren(shape.channels, nodes.data());
        scene->mNumAnimations = 1;
        scene->mAnimations = new aiAnimation*[1]{animation};
    }

    // Vertices on a zigzag strip with normals and texture coordinates; the
    // faces run along the strip and wrap round, so that a shape may have
    // more corners per vertex than a strip; each vertex weighted to the
    // first bones.
    std::unique_ptr<aiScene> SceneOf(const Shape& shape)
    {
        aiMesh* mesh = new aiMesh();
        mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
        mesh->mNumVertices = shape.vertices;
        mesh->mVertices = new aiVector3D[shape.vertices];
        mesh->mNormals = new aiVector3D[shape.vertices];
        mesh->mTextureCoords[0] = new aiVector3D[shape.vertices];
        mesh->mNumUVComponents[0] = 2;
        for (unsigned int index = 0; index < shape.vertices; ++index)
        {
            const float x = static_cast<float>(index / 2), y = static_cast<float>(index % 2);
            mesh->mVertices[index] = aiVector3D(x, y, 0.0f);
            mesh->mNormals[index] = aiVector3D(0.0f, 0.0f, 1.0f);
            mesh->mTextureCoords[0][index] = aiVector3D(x / 16.0f, y, 0.0f);
        }
        mesh->mNumFaces = shape.faces;
        mesh->mFaces = new aiFace[shape.faces];
        for (unsigned int face = 0; face < shape.faces; ++face)
        {
            const unsigned int first = face % std::max(shape.vertices - 2, 1u);
            mesh->mFaces[face].mNumIndices = 3;
            mesh->mFaces[face].mIndices = new unsigned int[3]{first, first + 1, first + 2};
        }
        std::vector<aiNode*> children;
        if (shape.weightsPerVertex > 0)
        {
            mesh->mNumBones = shape.weightsPerVertex;
            mesh->mBones = new aiBone*[shape.weightsPerVertex];
            for (unsigned int bone = 0; bone < shape.weightsPerVertex; ++bone)
            {
                aiBone* weights = new aiBone();
                weights->mName.Set("Bone" + std::to_string(bone));
                weights->mNumWeights = shape.vertices;
                weights->mWeights = new aiVertexWeight[shape.vertices];
                for (unsigned int index = 0; index < shape.vertices; ++index)
                    weights->mWeights[index] = aiVertexWeight(index, 1.0f / static_cast<float>(shape.weightsPerVertex));
                mesh->mBones[bone] = weights;
                children.push_back(new aiNode(weights->mName.C_Str()));
            }
        }
        aiNode* instances = new aiNode("Instances");
        instances->mNumMeshes = shape.pairs;
        instances->mMeshes = new unsigned int[shape.pairs]();
        children.push_back(instances);
        std::unique_ptr<aiScene> scene(new aiScene());
        scene->mRootNode = new aiNode("Root");
        scene->mRootNode->addChildren(static_cast<unsigned int>(children.size()), children.data());
        scene->mNumMeshes = 1;
        scene->mMeshes = new aiMesh*[1]{mesh};
        if (shape.channels > 0)
            Animate(scene.get(), shape);
        return scene;
    }

    std::size_t AllocatedBytes()
    {
        const struct mallinfo2 info = mallinfo2();
        return info.uordblks + info.hblkhd;
    }

    void CollectVertexArrays()
    {
        GarbageCollector::CollectVertexArrays();
        GarbageCollector::CollectVertexArrays();
    }

    void Build(benchmark::State& state, Shape shape)
    {
        const std::unique_ptr<aiScene> scene = SceneOf(shape);
        double bytes = 0.0;
        for (auto _ : state)
        {
            const std::size_t before = AllocatedBytes();
            ModelDefinition* definition = ModelLibrary::CreateDefinition(scene.get());
            Model* model = ModelLibrary::CreateModel(definition);
            state.PauseTiming();
            bytes = static_cast<double>(AllocatedBytes() - before);
            delete model;
            delete definition;
            CollectVertexArrays();
            state.ResumeTiming();
        }
        // An empty mesh counts as one vertex: its figures are per pair; an
        // animated scene's are per channel.
        const double pairVertices = shape.channels > 0
                                        ? static_cast<double>(shape.channels)
                                        : static_cast<double>(std::max(shape.vertices, 1u)) * shape.pairs;
        state.counters["time_per_pair_vertex"] = benchmark::Counter(
            pairVertices, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
        state.counters["bytes_per_pair_vertex"] = bytes / pairVertices;
        state.counters["price_ms"] =
            static_cast<double>(ModelCost::ProcessorMicroseconds(ModelCost::CountScene(scene.get()))) / 1e3;
        state.counters["price_bytes_per_pair_vertex"] =
            static_cast<double>(ModelCost::MemoryBytes(ModelCost::CountScene(scene.get()))) / pairVertices;
    }

    void Count(benchmark::State& state, Shape shape)
    {
        const std::unique_ptr<aiScene> scene = SceneOf(shape);
        for (auto _ : state)
            benchmark::DoNotOptimize(ModelCost::CountScene(scene.get()));
    }

    void CountGameModel(benchmark::State& state, std::string path)
    {
        Assimp::Importer importer;
        const aiScene* scene = ModelImportSettings::ReadFile(importer, path);
        if (scene == nullptr)
        {
            state.SkipWithError(importer.GetErrorString());
            return;
        }
        for (auto _ : state)
            benchmark::DoNotOptimize(ModelCost::CountScene(scene));
    }

    void LoadGameModel(benchmark::State& state, std::string path)
    {
        for (auto _ : state)
        {
            Model* model = ModelLibrary::LoadFromFile(path.c_str());
            state.PauseTiming();
            if (model == nullptr)
                state.SkipWithError("The model did not load.");
            delete model;
            for (uint32_t index = 0; index < ModelLibrary::definitions.count; ++index)
                delete ModelLibrary::definitions.buffer[index]->value;
            ModelLibrary::definitions.Clear(true);
            CollectVertexArrays();
            state.ResumeTiming();
        }
    }

    void BuildLevel(benchmark::State& state, std::string path)
    {
        Assimp::Importer importer;
        const aiScene* scene = ModelImportSettings::ReadFile(importer, path);
        if (scene == nullptr)
        {
            state.SkipWithError(importer.GetErrorString());
            return;
        }
        double bytes = 0.0;
        for (auto _ : state)
        {
            const std::size_t before = AllocatedBytes();
            ModelDefinition* definition = ModelLibrary::CreateDefinition(scene);
            Model* model = ModelLibrary::CreateModel(definition);
            state.PauseTiming();
            bytes = static_cast<double>(AllocatedBytes() - before);
            delete model;
            delete definition;
            CollectVertexArrays();
            state.ResumeTiming();
        }
        const ModelCost::Count count = ModelCost::CountScene(scene);
        const std::uint64_t size = std::filesystem::file_size(path);
        state.counters["measured_MB"] = bytes / (1 << 20);
        state.counters["price_s"] = static_cast<double>(ModelCost::ProcessorMicroseconds(count)) / 1e6;
        state.counters["bound_s"] = static_cast<double>(ImportBounds::ProcessorMicroseconds(size)) / 1e6;
        state.counters["price_MB"] = static_cast<double>(ModelCost::MemoryBytes(count)) / (1 << 20);
        state.counters["bound_MB"] = static_cast<double>(ImportBounds::MemoryBytes(size)) / (1 << 20);
        state.counters["pairs"] = static_cast<double>(count.pairs);
        state.counters["vertices"] = static_cast<double>(count.vertices);
        state.counters["indices"] = static_cast<double>(count.indices);
    }

    std::string Name(const Shape& shape)
    {
        if (shape.channels > 0)
            return std::string(shape.kind) + "/channels:" + std::to_string(shape.channels) +
                   "/keys:" + std::to_string(shape.keys);
        return std::string(shape.kind) + "/vertices:" + std::to_string(shape.vertices) +
               "/faces:" + std::to_string(shape.faces) + "/weights:" + std::to_string(shape.weightsPerVertex) +
               "/pairs:" + std::to_string(shape.pairs);
    }

    [[maybe_unused]] const bool registered = [] {
        const bool once = std::getenv("BRAX_BENCH_ONCE") != nullptr;
        // A strip has about one face per vertex; real models have about two
        // (5.5 indices per vertex). Many pairs of a small mesh, and few of a
        // large one; an empty mesh for what a pair costs in itself.
        const Shape shapes[] = {
            {"static", 150, 148, 0, 20000 / scale},
            {"static", 150, 300, 0, 20000 / scale},
            {"static", 6000, 11000, 0, 200 / scale},
            {"static", 150, 1200, 0, 5000 / scale},
            {"skinned", 150, 148, 1, 10000 / scale},
            {"skinned", 150, 300, 4, 10000 / scale},
            {"skinned", 6000, 11000, 1, 200 / scale},
            {"empty", 0, 0, 0, 200000 / scale},
            // Bones and keys: one empty mesh, nodes each moved by a channel.
            {"animated", 0, 0, 0, 1, 20000 / scale, 2},
            {"animated", 0, 0, 0, 1, 200 / scale, 1000},
        };
        for (const Shape& shape : shapes)
        {
            benchmark::internal::Benchmark* build =
                benchmark::RegisterBenchmark(("ModelBuild/" + Name(shape)).c_str(), Build, shape)
                    ->Unit(benchmark::kMillisecond);
            if (once)
                build->Iterations(1);
            benchmark::RegisterBenchmark(("ModelCount/" + Name(shape)).c_str(), Count, shape)
                ->Unit(benchmark::kMicrosecond);
        }
        std::vector<std::string> models;
        for (const char* folder : {"engine/models", "models"})
        {
            std::error_code error;
            for (const auto& entry :
                 std::filesystem::directory_iterator(std::string(BRAX_DATA_DIR) + "/" + folder, error))
            {
                if (entry.path().extension() == ".dae")
                    models.push_back(std::string(folder) + "/" + entry.path().filename().string());
            }
        }
        std::sort(models.begin(), models.end());
        for (const std::string& model : models)
        {
            const std::string path = std::string(BRAX_DATA_DIR) + "/" + model;
            benchmark::RegisterBenchmark(("ModelCount/" + model + "/count").c_str(), CountGameModel, path)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(("ModelCount/" + model + "/whole_load").c_str(), LoadGameModel, path)
                ->Unit(benchmark::kMicrosecond);
        }
        if (const char* levels = std::getenv("BRAX_BENCH_LEVELS"))
        {
            std::error_code error;
            for (const auto& entry : std::filesystem::directory_iterator(levels, error))
            {
                if (entry.path().extension() == ".dae")
                    benchmark::RegisterBenchmark(("ModelLevel/" + entry.path().filename().string()).c_str(),
                                                 BuildLevel, entry.path().string())
                        ->Unit(benchmark::kMillisecond);
            }
        }
        return true;
    }();
}
