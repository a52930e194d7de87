// The model library's load of a file, in its parts:
//
//   ModelBuild/<file>/worker      what the import helper's worker does once
//                                 the importer has read a game model: the
//                                 definition built from the scene and written
//                                 out as its answer
//   ModelBuild/<file>/whole_load  ModelLibrary::LoadFromFile of the game
//                                 model, through the kept helper, the cache
//                                 emptied
//
// With BRAX_BENCH_LEVELS naming a folder, for each .dae in it:
//   ModelLevel/<file>    the worker's whole work on the level in this process
//                        (import, build, answer), beside the bounds of the
//                        file's size (bound_s, bound_MB) and the answer's size
//                        (answer_MB). The worker's own processor time and peak
//                        are those of BraxEngine_fresh_import worker <file>
//                        run under /usr/bin/time, one level a process.

#include "models/format/DefinitionFormat.h"
#include "models/ModelImportSettings.h"
#include "models/import/ImportBounds.h"

#include <BraxEngine/DefinitionBuilder.h>
#include <BraxEngine/GarbageCollector.h>
#include <BraxEngine/Model.h>
#include <BraxEngine/ModelDefinition.h>
#include <BraxEngine/ModelLibrary.h>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace BraxEngine;

namespace
{
    void CollectVertexArrays()
    {
        GarbageCollector::CollectVertexArrays();
        GarbageCollector::CollectVertexArrays();
    }

    // The definition and its answer, as the worker makes them.
    std::size_t BuildAnswer(const aiScene* scene)
    {
        std::vector<char> answer;
        std::unique_ptr<ModelDefinition> definition(DefinitionBuilder::CreateDefinition(scene));
        DefinitionFormat::Write(definition.get(), {}, answer);
        return answer.size();
    }

    void BuildGameModel(benchmark::State& state, std::string path)
    {
        Assimp::Importer importer;
        const aiScene* scene = ModelImportSettings::ReadFile(importer, path);
        if (scene == nullptr)
        {
            state.SkipWithError(importer.GetErrorString());
            return;
        }
        for (auto _ : state)
            benchmark::DoNotOptimize(BuildAnswer(scene));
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

    void WorkOnLevel(benchmark::State& state, std::string path)
    {
        std::size_t answerBytes = 0;
        for (auto _ : state)
        {
            Assimp::Importer importer;
            const aiScene* scene = ModelImportSettings::ReadFile(importer, path);
            if (scene == nullptr)
            {
                state.SkipWithError(importer.GetErrorString());
                return;
            }
            answerBytes = BuildAnswer(scene);
        }
        const std::uint64_t size = std::filesystem::file_size(path);
        state.counters["bound_s"] = static_cast<double>(ImportBounds::ProcessorMicroseconds(size)) / 1e6;
        state.counters["bound_MB"] = static_cast<double>(ImportBounds::MemoryBytes(size)) / (1 << 20);
        state.counters["answer_MB"] = static_cast<double>(answerBytes) / (1 << 20);
    }

    [[maybe_unused]] const bool registered = [] {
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
            benchmark::RegisterBenchmark(("ModelBuild/" + model + "/worker").c_str(), BuildGameModel, path)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(("ModelBuild/" + model + "/whole_load").c_str(), LoadGameModel, path)
                ->Unit(benchmark::kMicrosecond);
        }
        if (const char* levels = std::getenv("BRAX_BENCH_LEVELS"))
        {
            std::error_code error;
            for (const auto& entry : std::filesystem::directory_iterator(levels, error))
            {
                if (entry.path().extension() == ".dae")
                    benchmark::RegisterBenchmark(("ModelLevel/" + entry.path().filename().string()).c_str(),
                                                 WorkOnLevel, entry.path().string())
                        ->Unit(benchmark::kMillisecond)
                        ->Iterations(1);
            }
        }
        return true;
    }();
}
