// The engine's reading of an import's answer, per byte of answer, and what
// the engine holds while it reads and while it makes models of it:
//
//   DefinitionRead/game_models     the answers of every model of the data
//                                  folder, read one after another
//   DefinitionRead/large_mesh      one skinned mesh of 262,144 vertices, 4
//                                  weights each, 64 animated bones of 2,000 keys
//   DefinitionRead/long_names      8,192 bones whose 1,000-byte names differ
//                                  only at their ends
//   DefinitionRead/one_key_channels  1,000,000 channels of one key each: the
//                                  record that makes the most for its bytes
//
// bytes_per_second is the reading's rate; ns_per_byte its constant. Once per
// answer, outside the timing, a child process measures its resident peak
// (VmHWM, reset before each step): answer_MB the bytes received,
// definition_MB what the read definition holds, read_peak_MB what reading
// added to the answer at its highest, model1_MB and model2_MB what the first
// model (with the tangents it makes for the definition) and a second model
// added at their highest.
//
// Under the sanitizers everything is 64 times smaller: the run only shows
// that the benchmarks work.

#include "models/format/DefinitionFormat.h"
#include "models/ModelImportSettings.h"

#include <BraxEngine/Bone.h>
#include <BraxEngine/GarbageCollector.h>
#include <BraxEngine/Model.h>
#include <BraxEngine/ModelDefinition.h>
#include <BraxEngine/ModelLibrary.h>
#include <BraxEngine/VertexArray.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace BraxEngine;

namespace
{
#if defined(__SANITIZE_ADDRESS__)
    constexpr uint32_t scaleDown = 64;
#else
    constexpr uint32_t scaleDown = 1;
#endif

    using Answer = std::vector<char>;

    std::vector<Answer> GameModelAnswers()
    {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(BRAX_DATA_DIR))
        {
            if (entry.is_regular_file() && entry.path().extension() == ".dae")
                files.push_back(entry.path().string());
        }
        std::sort(files.begin(), files.end());
        std::vector<Answer> answers;
        for (const std::string& file : files)
        {
            Assimp::Importer importer;
            const aiScene* scene = ModelImportSettings::ReadFile(importer, file);
            std::unique_ptr<ModelDefinition> definition(scene != nullptr ? ModelLibrary::CreateDefinition(scene) : nullptr);
            if (definition == nullptr)
                continue;
            answers.emplace_back();
            DefinitionFormat::Write(definition.get(), {}, answers.back());
        }
        return answers;
    }

    Bone* AddBone(ModelDefinition& definition, const std::string& name, Bone* parent)
    {
        Bone* bone = new Bone();
        bone->name.Assign(name.data(), static_cast<int32_t>(name.size()));
        definition.bones.Add(name.data(), static_cast<int32_t>(name.size()), bone);
        if (parent != nullptr)
            parent->AttachChild(bone);
        return bone;
    }

    Answer Written(const ModelDefinition& definition)
    {
        Answer answer;
        DefinitionFormat::Write(&definition, {}, answer);
        return answer;
    }

    Answer LargeMesh()
    {
        const uint32_t vertexCount = 262144 / scaleDown, boneCount = 64, keyFrames = 2000 / scaleDown;
        ModelDefinition definition;
        std::vector<Bone*> bones;
        for (uint32_t bone = 0; bone < boneCount; ++bone)
            bones.push_back(AddBone(definition, "Bone" + std::to_string(bone), bone > 0 ? bones[bone - 1] : nullptr));

        VertexArray* geometry = new VertexArray(0, VertexFormat::P3T2N3T3B3);
        geometry->SetVertexData(vertexCount, nullptr);
        for (uint32_t index = 0; index < 14 * vertexCount; ++index)
            geometry->vertices[index] = static_cast<float>(index % 977) * 0.01f;
        const uint32_t side = 512 / (scaleDown == 1 ? 1 : 8);
        const uint32_t rows = vertexCount / side;
        std::vector<uint32_t> indices;
        for (uint32_t row = 0; row + 1 < rows; ++row)
        {
            for (uint32_t column = 0; column + 1 < side; ++column)
            {
                const uint32_t corner = row * side + column;
                for (uint32_t index : {corner, corner + 1, corner + side, corner + 1, corner + side + 1, corner + side})
                    indices.push_back(index);
            }
        }
        geometry->SetIndexData(static_cast<uint32_t>(indices.size()), indices.data());
        definition.vertexArrays.PushBack(geometry);
        definition.materials.PushBack(nullptr);
        MeshBoneWeights* weights = new MeshBoneWeights();
        for (uint32_t bone = 0; bone < boneCount; ++bone)
        {
            weights->PushBack(new BoneWeights());
            weights->buffer[bone]->bone = bones[bone];
        }
        for (uint32_t vertex = 0; vertex < vertexCount; ++vertex)
        {
            for (uint32_t influence = 0; influence < 4; ++influence)
                weights->buffer[(vertex / 64 + influence) % boneCount]->weights.PushBack(VertexWeight{vertex, 0.25f});
        }
        definition.meshBoneWeights.PushBack(weights);

        std::vector<double> times;
        for (uint32_t frame = 0; frame < keyFrames; ++frame)
            times.push_back(frame / 30.0);
        definition.animation.AddKeyFrames(times.data(), keyFrames);
        for (Bone* bone : bones)
        {
            ChannelKeyMap* keys = new ChannelKeyMap();
            definition.animation.channelKeyMaps.PushBack(keys);
            definition.channels.Add(keys, bone);
            for (uint32_t frame = 0; frame < keyFrames; ++frame)
            {
                TransformAnimationKey* key = new TransformAnimationKey();
                key->position = glm::vec3(static_cast<float>(frame), 0.0f, 1.0f);
                definition.keys.PushBack(key);
                keys->Add(static_cast<int>(frame), key);
            }
        }
        return Written(definition);
    }

    Answer LongNames()
    {
        ModelDefinition definition;
        const std::string prefix(996, 'n');
        char suffix[8];
        Bone* root = AddBone(definition, prefix + "root", nullptr);
        for (uint32_t bone = 0; bone < 8192 / scaleDown; ++bone)
        {
            std::snprintf(suffix, sizeof(suffix), "%04x", bone);
            AddBone(definition, prefix + suffix, root);
        }
        return Written(definition);
    }

    Answer OneKeyChannels()
    {
        ModelDefinition definition;
        Bone* bone = AddBone(definition, "Bone", nullptr);
        const double time = 0.0;
        definition.animation.AddKeyFrames(&time, 1);
        for (uint32_t channel = 0; channel < 1000000 / scaleDown; ++channel)
        {
            ChannelKeyMap* keys = new ChannelKeyMap();
            definition.animation.channelKeyMaps.PushBack(keys);
            definition.channels.Add(keys, bone);
            TransformAnimationKey* key = new TransformAnimationKey();
            definition.keys.PushBack(key);
            keys->Add(0, key);
        }
        return Written(definition);
    }

    std::unique_ptr<ModelDefinition> Read(const Answer& answer)
    {
        DefinitionFormat::Answer read;
        std::string error;
        if (!DefinitionFormat::Read(answer.data(), answer.size(), read, error))
        {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::abort();
        }
        return std::move(read.definition);
    }

    size_t Allocated()
    {
        const struct mallinfo2 info = mallinfo2();
        return info.uordblks + info.hblkhd;
    }

    long StatusKilobytes(const char* field)
    {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line))
        {
            if (line.compare(0, std::strlen(field), field) == 0)
                return std::stol(line.substr(std::strlen(field)));
        }
        return 0;
    }

    // The resident peak that step adds to what is resident before it.
    long PeakOf(const std::function<void()>& step)
    {
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        const long before = StatusKilobytes("VmRSS:");
        step();
        return StatusKilobytes("VmHWM:") - before;
    }

    struct Memory
    {
        double answer, definition, readPeak, model1, model2;
    };

    // In a child, so that nothing the benchmark holds or frees blurs the peaks.
    Memory Measure(const std::vector<Answer>& answers)
    {
        int pipeEnds[2];
        Memory memory{};
        if (pipe(pipeEnds) != 0)
            return memory;
        const pid_t child = fork();
        if (child == 0)
        {
            for (const Answer& answer : answers)
                memory.answer += answer.size() / 1048576.0;
            std::vector<std::unique_ptr<ModelDefinition>> definitions;
            size_t before = Allocated();
            memory.readPeak = PeakOf([&] {
                for (const Answer& answer : answers)
                    definitions.push_back(Read(answer));
            }) / 1024.0;
            memory.definition = (Allocated() - before) / 1048576.0;
            std::vector<std::unique_ptr<Model>> models;
            memory.model1 = PeakOf([&] {
                for (auto& definition : definitions)
                    models.emplace_back(ModelLibrary::CreateModel(definition.get()));
            }) / 1024.0;
            memory.model2 = PeakOf([&] {
                for (auto& definition : definitions)
                    models.emplace_back(ModelLibrary::CreateModel(definition.get()));
            }) / 1024.0;
            if (write(pipeEnds[1], &memory, sizeof(memory)) != sizeof(memory))
                _exit(1);
            _exit(0);
        }
        close(pipeEnds[1]);
        if (read(pipeEnds[0], &memory, sizeof(memory)) != sizeof(memory))
            memory = Memory{};
        close(pipeEnds[0]);
        waitpid(child, nullptr, 0);
        return memory;
    }

    void ReadAnswers(benchmark::State& state, const std::vector<Answer>& answers)
    {
        size_t bytes = 0;
        for (const Answer& answer : answers)
            bytes += answer.size();
        for (auto _ : state)
        {
            for (const Answer& answer : answers)
            {
                std::unique_ptr<ModelDefinition> definition = Read(answer);
                benchmark::DoNotOptimize(definition.get());
                state.PauseTiming();
                definition.reset();
                GarbageCollector::CollectVertexArrays();
                state.ResumeTiming();
            }
        }
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
        // Seconds per billion bytes: nanoseconds per byte.
        state.counters["ns_per_byte"] =
            benchmark::Counter(static_cast<double>(state.iterations() * bytes) * 1e-9,
                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        const Memory memory = Measure(answers);
        state.counters["answer_MB"] = memory.answer;
        state.counters["definition_MB"] = memory.definition;
        state.counters["read_peak_MB"] = memory.readPeak;
        state.counters["model1_MB"] = memory.model1;
        state.counters["model2_MB"] = memory.model2;
    }

    void DefinitionRead_game_models(benchmark::State& state)
    {
        static const std::vector<Answer> answers = GameModelAnswers();
        ReadAnswers(state, answers);
    }

    void DefinitionRead_large_mesh(benchmark::State& state)
    {
        static const std::vector<Answer> answers{LargeMesh()};
        ReadAnswers(state, answers);
    }

    void DefinitionRead_long_names(benchmark::State& state)
    {
        static const std::vector<Answer> answers{LongNames()};
        ReadAnswers(state, answers);
    }

    void DefinitionRead_one_key_channels(benchmark::State& state)
    {
        static const std::vector<Answer> answers{OneKeyChannels()};
        ReadAnswers(state, answers);
    }
}

BENCHMARK(DefinitionRead_game_models)->Name("DefinitionRead/game_models")->Unit(benchmark::kMillisecond);
BENCHMARK(DefinitionRead_large_mesh)->Name("DefinitionRead/large_mesh")->Unit(benchmark::kMillisecond);
BENCHMARK(DefinitionRead_long_names)->Name("DefinitionRead/long_names")->Unit(benchmark::kMillisecond);
BENCHMARK(DefinitionRead_one_key_channels)->Name("DefinitionRead/one_key_channels")->Unit(benchmark::kMillisecond);
