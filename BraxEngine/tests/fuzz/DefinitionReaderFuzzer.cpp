// libFuzzer target of the engine's reader of an import's answer, alone and in
// process: whatever the bytes, the engine either refuses them with a message
// and keeps nothing, or gives a definition that writes back to the very same
// bytes, the one answer of its definition, and that the engine can use as it
// uses any: it makes a model of it, plays the model's whole timeline and
// skins its meshes at each pose. A crash, a sanitizer report or an abort
// below is a finding.

#include "models/format/DefinitionFormat.h"
#include "models/import/ImportProtocol.h"
#include "models/import/WorkerResult.h"
#include "rendering/DeletionQueues.h"

#include <BraxEngine/AnimationSequence.h>
#include <BraxEngine/GarbageCollector.h>
#include <BraxEngine/Log.h>
#include <BraxEngine/Mesh.h>
#include <BraxEngine/Model.h>
#include <BraxEngine/ModelDefinition.h>
#include <BraxEngine/ModelLibrary.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
    // Poses per model at most besides the ones past the end: a long timeline
    // is sampled at key frames spread over it, so that each input stays cheap.
    constexpr uint32_t mostSampledKeyFrames = 16;

    void Skin(BraxEngine::Model& model)
    {
        for (uint32_t index = 0; index < model.meshes.count; ++index)
        {
            if (model.meshes.buffer[index]->UpdateSkinnedGeometry() == nullptr)
            {
                std::fprintf(stderr, "Mesh %u of a model has nothing to draw.\n", index);
                std::abort();
            }
        }
    }

    // As the scene advances a playing model, by the step from the last pose.
    void PoseAt(BraxEngine::Model& model, double time) { model.Update(time - model.animation.time); }

    // The model plays every key frame once and then loops: it is posed at
    // the start of each sampled key frame and halfway to the next, at the
    // end, and past the end, where the loop wraps. Its meshes are skinned
    // before it plays, at its first pose and at its last: what skinning
    // reads does not change with the pose, and skinning costs the most.
    void PlayWholeTimeline(BraxEngine::Model& model)
    {
        using namespace BraxEngine;
        Animation& animation = model.animation;
        Skin(model);
        if (animation.keyFrames.count == 0)
            return;
        AnimationSequence sequence;
        sequence.AddFrame(0, animation.keyFrames.count - 1, 0.0, true);
        animation.Play(sequence);
        const uint32_t items = animation.playback.count;
        const uint32_t stride = items > mostSampledKeyFrames ? items / mostSampledKeyFrames : 1;
        // Item i starts where the durations of items 1 to i end.
        double start = 0.0;
        for (uint32_t item = 0; item < items; ++item)
        {
            if (item > 0)
                start += animation.playback.buffer[item].duration;
            if (item % stride != 0 && item + 1 != items)
                continue;
            PoseAt(model, start);
            if (item == 0)
                Skin(model);
            if (item + 1 < items)
                PoseAt(model, start + animation.playback.buffer[item + 1].duration / 2);
        }
        const double end = animation.totalDuration;
        for (double time : {end, 1.5 * end + 0.25, 3.0 * end + 1.0})
            PoseAt(model, time);
        Skin(model);
    }

    void Discard(BraxEngine::Model* model)
    {
        delete model;
        // Skinned arrays of a deleted model wait one pass before they go; a
        // deleted vertex array queues its GL buffers for a renderer, which
        // there is none of here to take them.
        BraxEngine::GarbageCollector::CollectVertexArrays();
        BraxEngine::GarbageCollector::CollectVertexArrays();
        BraxEngine::DeletionQueues::Discard();
    }

    // What a model says while it plays is not the fuzzer's business.
    void DropLine(const char*) {}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    BraxEngine::CaptureLines(DropLine);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace BraxEngine;
    // Read as the engine reads a worker's result, with every check it makes.
    std::vector<char> result(size + 1);
    result[0] = static_cast<char>(ImportProtocol::Definition);
    if (size > 0)
        std::memcpy(result.data() + 1, data, size);
    DefinitionFormat::Answer answer;
    ChildImport::Failure failure;
    if (!WorkerResult::Read(result, answer, failure))
    {
        if (answer.definition != nullptr || !answer.messages.empty() || failure.reason.empty())
        {
            std::fprintf(stderr, "A refused answer kept something, or said nothing.\n");
            std::abort();
        }
        DeletionQueues::Discard();
        return 0;
    }
    std::vector<char> again;
    DefinitionFormat::Write(answer.definition.get(), answer.messages, again);
    if (again.size() != size || (size > 0 && std::memcmp(again.data(), data, size) != 0))
    {
        std::fprintf(stderr, "An answer read whole writes back to other bytes.\n");
        std::abort();
    }
    if (answer.definition != nullptr)
    {
        // The first model computes the definition's tangent frames, the
        // second takes them as they are.
        Model* first = ModelLibrary::CreateModel(answer.definition.get());
        PlayWholeTimeline(*first);
        Discard(first);
        Model* second = ModelLibrary::CreateModel(answer.definition.get());
        Skin(*second);
        Discard(second);
    }
    answer.definition.reset();
    DeletionQueues::Discard();
    return 0;
}
