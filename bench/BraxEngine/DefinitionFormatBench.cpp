// The engine's reading of an import's answer, per byte of answer, and what
// the engine holds while it reads and while it makes models of it:
//
//   DefinitionRead/game_models     the answers of every model of the data
//                                  folder, read one after another
//   DefinitionRead/large_mesh      one skinned mesh of 262,144 vertices, 4
//                                  weights each, 64 animated bones of 2,000
//                                  keys: the reference the others are held to
// and, for each kind of record, an answer of the cheapest ones the reader
// accepts, many of them:
//   DefinitionRead/empty_messages  1,001 empty messages, as many as it takes
//   DefinitionRead/tiny_meshes     65,536 meshes
//   DefinitionRead/key_frames      1,048,576 key frames
//   DefinitionRead/one_key_channels  1,000,000 channels of one key each
//   DefinitionRead/weight_entries  1,048,576 bone weight lists of one mesh
//   DefinitionRead/skinned_vertices  262,144 vertices of which one bone
//                                  moves one
//   DefinitionRead/long_names      8,192 bones whose 1,000-byte names differ
//                                  only at their ends
//   DefinitionRead/long_multibyte_names  5,000 bones of 4,092-byte names of
//                                  two-byte characters (U+00E9) that differ
//                                  only in their last 8 bytes
//   DefinitionRead/many_multibyte_names  20,000 bones of such names of
//                                  1,000 bytes, as long as a file's can be
//   DefinitionRead/long_escaped_names  5,000 bones of 4,092-byte names of
//                                  the escape \xFF over and over, as the
//                                  build writes bytes that are not UTF-8,
//                                  and long_ascii_names, as long in ASCII
//   DefinitionRead/many_escaped_names  20,000 bones of 1,000-byte names of
//                                  \xF8 over and over, and many_ascii_names,
//                                  as long in ASCII
//
// Each answer is read 3 times before the timing. ns_per_byte is the
// reading's processor time per byte of answer. Then, counted from malloc
// (AllocationCount.h), as multiples of the answer's bytes: read_peak_x what
// reading holds at its highest beside the answer, definition_x what the
// definition keeps, model1_x what the first model (with the tangents it makes
// for the definition) holds at its highest, model2_x a second model.
//
// Under the sanitizers everything is 64 times smaller and nothing is
// counted: the run only shows that the benchmarks work.

#include "AllocationCount.h"
#include "models/format/DefinitionFormat.h"
#include "models/ModelImportSettings.h"

#include <BraxEngine/Bone.h>
#include <BraxEngine/DefinitionBuilder.h>
#include <BraxEngine/GarbageCollector.h>
#include <BraxEngine/Model.h>
#include <BraxEngine/ModelDefinition.h>
#include <BraxEngine/ModelLibrary.h>
#include <BraxEngine/VertexArray.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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
            std::unique_ptr<ModelDefinition> definition(scene != nullptr ? DefinitionBuilder::CreateDefinition(scene) : nullptr);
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

    // Names of two-byte characters, one root and bones below it, each of
    // nameBytes: U+00E9 over and over, then 4 characters from U+00C0 to
    // U+00FF that spell the bone's number.
    Answer MultibyteNames(uint32_t boneCount, size_t nameBytes)
    {
        ModelDefinition definition;
        const size_t ending = 8;
        std::string prefix;
        for (size_t character = 0; character < (nameBytes - ending) / 2; ++character)
            prefix += "\xC3\xA9";
        Bone* root = AddBone(definition, prefix + "\xC3\x80\xC3\x80\xC3\x80\xC3\x80", nullptr);
        for (uint32_t bone = 1; bone <= boneCount; ++bone)
        {
            std::string name = prefix;
            for (uint32_t digit = 4; digit-- > 0;)
            {
                name += '\xC3';
                name += static_cast<char>(0x80 + ((bone >> (6 * digit)) & 0x3F));
            }
            AddBone(definition, name, root);
        }
        return Written(definition);
    }

    Answer LongMultibyteNames() { return MultibyteNames(5000 / scaleDown, 4092); }

    Answer ManyMultibyteNames() { return MultibyteNames(20000 / scaleDown, 1000); }

    // One root and bones below it, each name nameBytes long: a piece over
    // and over, then 8 hex digits of the bone's number.
    Answer RepeatedNames(uint32_t boneCount, size_t nameBytes, const std::string& piece)
    {
        ModelDefinition definition;
        const size_t ending = 8;
        std::string prefix;
        while (prefix.size() + piece.size() <= nameBytes - ending)
            prefix += piece;
        prefix.append(nameBytes - ending - prefix.size(), 'n');
        char suffix[ending + 1];
        Bone* root = nullptr;
        for (uint32_t bone = 0; bone <= boneCount; ++bone)
        {
            std::snprintf(suffix, sizeof(suffix), "%08x", static_cast<unsigned int>(bone));
            Bone* added = AddBone(definition, prefix + suffix, root);
            if (root == nullptr)
                root = added;
        }
        return Written(definition);
    }

    Answer LongEscapedNames() { return RepeatedNames(5000 / scaleDown, 4092, "\\xFF"); }

    Answer LongASCIINames() { return RepeatedNames(5000 / scaleDown, 4092, "n"); }

    Answer ManyEscapedNames() { return RepeatedNames(20000 / scaleDown, 1000, "\\xF8"); }

    Answer ManyASCIINames() { return RepeatedNames(20000 / scaleDown, 1000, "n"); }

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

    // The answer's cheapest records of each kind, many of them: the shapes
    // that make the most for their bytes.

    // Only a message is cheaper than a mesh, and an answer holds at most 1,001.
    Answer EmptyMessages()
    {
        Answer answer;
        DefinitionFormat::Write(nullptr, std::vector<std::string>(1001), answer);
        return answer;
    }

    VertexArray* AddMesh(ModelDefinition& definition, uint32_t vertexCount, uint32_t indexCount)
    {
        VertexArray* geometry = new VertexArray(0, VertexFormat::P3T2N3T3B3);
        geometry->SetVertexData(vertexCount, nullptr);
        geometry->SetIndexData(indexCount, nullptr);
        definition.vertexArrays.PushBack(geometry);
        definition.materials.PushBack(nullptr);
        definition.meshBoneWeights.PushBack(nullptr);
        return geometry;
    }

    // One triangle of one vertex each.
    Answer TinyMeshes()
    {
        ModelDefinition definition;
        for (uint32_t mesh = 0; mesh < 65536 / scaleDown; ++mesh)
            AddMesh(definition, 1, 3);
        return Written(definition);
    }

    // Each with the one key it needs, of one channel.
    Answer KeyFrames()
    {
        ModelDefinition definition;
        Bone* bone = AddBone(definition, "Bone", nullptr);
        std::vector<double> times(1048576 / scaleDown);
        for (size_t frame = 0; frame < times.size(); ++frame)
            times[frame] = static_cast<double>(frame) / 30.0;
        definition.animation.AddKeyFrames(times.data(), static_cast<uint32_t>(times.size()));
        ChannelKeyMap* keys = new ChannelKeyMap();
        definition.animation.channelKeyMaps.PushBack(keys);
        definition.channels.Add(keys, bone);
        for (uint32_t frame = 0; frame < times.size(); ++frame)
        {
            TransformAnimationKey* key = new TransformAnimationKey();
            definition.keys.PushBack(key);
            keys->Add(static_cast<int>(frame), key);
        }
        return Written(definition);
    }

    // Lists of one mesh of one triangle, each of one weight of the one bone
    // on the one vertex.
    Answer WeightEntries()
    {
        ModelDefinition definition;
        Bone* bone = AddBone(definition, "Bone", nullptr);
        AddMesh(definition, 1, 3);
        MeshBoneWeights* weights = new MeshBoneWeights();
        definition.meshBoneWeights.buffer[0] = weights;
        for (uint32_t entry = 0; entry < 1048576 / scaleDown; ++entry)
        {
            weights->PushBack(new BoneWeights());
            weights->buffer[entry]->bone = bone;
            weights->buffer[entry]->weights.PushBack(VertexWeight{0, 0.5f});
        }
        return Written(definition);
    }

    // Vertices that no bone moves, in a mesh that one bone skins: each model
    // keeps a list of bones for every vertex and two skinned copies.
    Answer SkinnedVertices()
    {
        ModelDefinition definition;
        Bone* bone = AddBone(definition, "Bone", nullptr);
        VertexArray* geometry = AddMesh(definition, 262144 / scaleDown, 3);
        for (uint32_t corner = 0; corner < 3; ++corner)
            geometry->indices[corner] = corner;
        MeshBoneWeights* weights = new MeshBoneWeights();
        weights->PushBack(new BoneWeights());
        weights->buffer[0]->bone = bone;
        weights->buffer[0]->weights.PushBack(VertexWeight{0, 1.0f});
        definition.meshBoneWeights.buffer[0] = weights;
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

    struct Memory
    {
        double readPeak, definition, model1, model2;
    };

    // Bytes held from malloc, counted: what reading holds at its highest
    // beside the answers, what the definitions keep, and what the first model
    // of each (with the tangents it makes for the definition) and a second
    // one hold at their highest.
    Memory Measure(const std::vector<Answer>& answers)
    {
        Memory memory{};
        std::vector<std::unique_ptr<ModelDefinition>> definitions;
        std::vector<std::unique_ptr<Model>> models;
        definitions.reserve(answers.size());
        models.reserve(2 * answers.size());
        AllocationCount::Start();
        for (const Answer& answer : answers)
            definitions.push_back(Read(answer));
        memory.readPeak = static_cast<double>(AllocationCount::Peak());
        memory.definition = static_cast<double>(AllocationCount::Held());
        for (double* model : {&memory.model1, &memory.model2})
        {
            const int64_t before = AllocationCount::Held();
            AllocationCount::ResetPeak();
            for (auto& definition : definitions)
            {
                if (definition != nullptr)
                    models.emplace_back(ModelLibrary::CreateModel(definition.get()));
            }
            *model = static_cast<double>(AllocationCount::Peak() - before);
        }
        AllocationCount::Stop();
        models.clear();
        definitions.clear();
        GarbageCollector::CollectVertexArrays();
        return memory;
    }

    void ReadAnswers(benchmark::State& state, const std::vector<Answer>& answers)
    {
        size_t bytes = 0;
        for (const Answer& answer : answers)
            bytes += answer.size();
        // The allocator's free lists and the answers' pages as a running
        // engine has them, not as the first read finds them.
        for (int warmUp = 0; warmUp < 3; ++warmUp)
        {
            for (const Answer& answer : answers)
                Read(answer).reset();
            GarbageCollector::CollectVertexArrays();
        }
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
        // Processor seconds per billion bytes: nanoseconds per byte.
        state.counters["ns_per_byte"] =
            benchmark::Counter(static_cast<double>(state.iterations() * bytes) * 1e-9,
                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        const Memory memory = Measure(answers);
        const double answerBytes = static_cast<double>(bytes);
        state.counters["answer_MB"] = answerBytes / 1048576.0;
        state.counters["definition_x"] = memory.definition / answerBytes;
        state.counters["read_peak_x"] = memory.readPeak / answerBytes;
        state.counters["model1_x"] = memory.model1 / answerBytes;
        state.counters["model2_x"] = memory.model2 / answerBytes;
    }

    void DefinitionRead_game_models(benchmark::State& state)
    {
        static const std::vector<Answer> answers = GameModelAnswers();
        ReadAnswers(state, answers);
    }

    // Each shape is made once, on its first run.
    template <Answer (*Shape)()>
    void DefinitionRead(benchmark::State& state)
    {
        static const std::vector<Answer> answers{Shape()};
        ReadAnswers(state, answers);
    }
}

BENCHMARK(DefinitionRead_game_models)->Name("DefinitionRead/game_models")->Unit(benchmark::kMillisecond);
BENCHMARK(DefinitionRead<LargeMesh>)->Name("DefinitionRead/large_mesh")->Unit(benchmark::kMillisecond);
BENCHMARK(DefinitionRead<EmptyMessages>)->Name("DefinitionRead/empty_messages")->Unit(benchmark::kMillisecond);
BENCHMARK(DefinitionRead<TinyMeshes>)->Name("DefinitionRead/tiny_meshes")->Unit(benchmark::kMillisecond);
BENCHMARK(DefinitionRead<KeyFrames>)->Name("DefinitionRead/key_frames")->Unit(benchmark::kMillisecond);
BENCHMARK(DefinitionRead<OneKeyChannels>)->Name("DefinitionRead/one_key_channels")->Unit(benchmark::kMillisecond);
BENCHMARK(DefinitionRead<WeightEntries>)->Name("DefinitionRead/weight_entries")->Unit(benchmark::kMillisecond);
BENCHMARK(DefinitionRead<SkinnedVertices>)->Name("DefinitionRead/skinned_vertices")->Unit(benchmark::kMillisecond);
BENCHMARK(DefinitionRead<LongNames>)->Name("DefinitionRead/long_names")->Unit(benchmark::kMillisecond);
BENCHMARK(DefinitionRead<LongMultibyteNames>)
    ->Name("DefinitionRead/long_multibyte_names")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(DefinitionRead<ManyMultibyteNames>)
    ->Name("DefinitionRead/many_multibyte_names")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(DefinitionRead<LongEscapedNames>)->Name("DefinitionRead/long_escaped_names")->Unit(benchmark::kMillisecond);
BENCHMARK(DefinitionRead<LongASCIINames>)->Name("DefinitionRead/long_ascii_names")->Unit(benchmark::kMillisecond);
BENCHMARK(DefinitionRead<ManyEscapedNames>)->Name("DefinitionRead/many_escaped_names")->Unit(benchmark::kMillisecond);
BENCHMARK(DefinitionRead<ManyASCIINames>)->Name("DefinitionRead/many_ascii_names")->Unit(benchmark::kMillisecond);
