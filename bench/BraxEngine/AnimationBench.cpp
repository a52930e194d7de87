/*
 * Builds assimp scenes in memory with a chosen number of animations or channels, then times
 * DefinitionBuilder::CreateDefinition, ModelLibrary::CreateModel and one Model::Update. The scenes
 * put key times where channels interleave or crowd one bone, and the Args double each run so the
 * costs can be compared step by step.
 */
#include <BraxEngine/DefinitionBuilder.h>
#include <BraxEngine/Model.h>
#include <BraxEngine/ModelDefinition.h>
#include <BraxEngine/ModelLibrary.h>

#include <assimp/scene.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace BraxEngine;

// What an animated model costs to import and to play as its number of
// animations or channels doubles: each doubling should cost about twice.

namespace
{
    // Used both for the key count of each channel and for the duration of the sparse animation.
    const unsigned int keysPerChannel = 4;

    // Sets only the parent link: the caller stores the node in the parent's child array and counts
    // it in mNumChildren.
    aiNode* NewChild(aiNode* parent, const char* name)
    {
        aiNode* node = new aiNode(name);
        node->mParent = parent;
        return node;
    }

    // A channel of the node with its keys at the given tick times, all at rest.
    aiNodeAnim* NewChannel(const char* nodeName, unsigned int keyCount, double firstTime, double step)
    {
        aiNodeAnim* channel = new aiNodeAnim();
        channel->mNodeName = aiString(nodeName);
        // Position, rotation and scale keys share one count and one set of times.
        channel->mNumPositionKeys = channel->mNumRotationKeys = channel->mNumScalingKeys = keyCount;
        channel->mPositionKeys = new aiVectorKey[keyCount];
        channel->mRotationKeys = new aiQuatKey[keyCount];
        channel->mScalingKeys = new aiVectorKey[keyCount];
        for (unsigned int key = 0; key < keyCount; ++key)
        {
            // With firstTime 0.25 and step 1, the keys fall at 0.25, 1.25, 2.25 and 3.25.
            const double time = firstTime + step * key;
            channel->mPositionKeys[key] = aiVectorKey(time, aiVector3D(0.0f, 0.1f * key, 0.0f));
            // The rotation about z grows 0.1 radians per key, while the scale stays 1.
            channel->mRotationKeys[key] = aiQuatKey(time, aiQuaternion(aiVector3D(0, 0, 1), 0.1f * key));
            channel->mScalingKeys[key] = aiVectorKey(time, aiVector3D(1.0f, 1.0f, 1.0f));
        }
        return channel;
    }

    // Sizes mChannels for channelCount but starts mNumChannels at 0, and callers fill the slots
    // while counting up. One tick per second makes tick times equal seconds.
    aiAnimation* NewAnimation(double duration, unsigned int channelCount)
    {
        aiAnimation* animation = new aiAnimation();
        animation->mDuration = duration;
        animation->mTicksPerSecond = 1.0;
        animation->mNumChannels = 0;
        animation->mChannels = new aiNodeAnim*[channelCount];
        return animation;
    }

    // N animations of one node each, sharing one time source as COLLADA
    // files may: no animation lasts, and the keys of each fall between all
    // the earlier ones.
    std::unique_ptr<aiScene> InterleavedAnimations(unsigned int count)
    {
        std::unique_ptr<aiScene> scene(new aiScene());
        scene->mRootNode = new aiNode("Root");
        scene->mRootNode->mChildren = new aiNode*[count];
        scene->mAnimations = new aiAnimation*[count];
        for (unsigned int index = 0; index < count; ++index)
        {
            char name[16];
            // "N" plus seven digits and the terminator take 9 of the 16 bytes.
            std::snprintf(name, sizeof(name), "N%07u", index);
            scene->mRootNode->mChildren[scene->mRootNode->mNumChildren++] = NewChild(scene->mRootNode, name);
            aiAnimation* animation = NewAnimation(0.0, 1);
            animation->mChannels[animation->mNumChannels++] =
                NewChannel(name, keysPerChannel, static_cast<double>(index) / count, 1.0);
            scene->mAnimations[scene->mNumAnimations++] = animation;
        }
        return scene;
    }

    // N channels of one animation on the last bone of a chain `depth` deep.
    std::unique_ptr<aiScene> ChannelsOnADeepBone(unsigned int depth, unsigned int count)
    {
        std::unique_ptr<aiScene> scene(new aiScene());
        scene->mRootNode = new aiNode("B0");
        aiNode* last = scene->mRootNode;
        char name[16];
        // Bones B1 to B(depth - 1) each hang under the one before, each rotated 0.01 radians about
        // z and moved 0.1 along y.
        for (unsigned int level = 1; level < depth; ++level)
        {
            std::snprintf(name, sizeof(name), "B%u", level);
            last->mChildren = new aiNode*[1];
            last->mChildren[last->mNumChildren++] = NewChild(last, name);
            last = last->mChildren[0];
            last->mTransformation = aiMatrix4x4(aiVector3D(1, 1, 1), aiQuaternion(aiVector3D(0, 0, 1), 0.01f),
                                                aiVector3D(0.0f, 0.1f, 0.0f));
        }
        aiAnimation* animation = NewAnimation(1.0, count);
        for (unsigned int index = 0; index < count; ++index)
            animation->mChannels[animation->mNumChannels++] = NewChannel(last->mName.C_Str(), 2, 0.0, 1.0);
        scene->mAnimations = new aiAnimation*[1]{animation};
        scene->mNumAnimations = 1;
        return scene;
    }

    // N channels of one animation, each on a bone of its own and keyed at
    // times no other channel has: between two of its keys, each channel
    // passes over the key frames of all the others.
    std::unique_ptr<aiScene> SparselyKeyedChannels(unsigned int count)
    {
        std::unique_ptr<aiScene> scene(new aiScene());
        scene->mRootNode = new aiNode("Root");
        scene->mRootNode->mChildren = new aiNode*[count];
        // Lasts 4 ticks, the length of each channel's span from its first key to a tick after its
        // last.
        aiAnimation* animation = NewAnimation(keysPerChannel, count);
        for (unsigned int index = 0; index < count; ++index)
        {
            char name[16];
            std::snprintf(name, sizeof(name), "N%07u", index);
            scene->mRootNode->mChildren[scene->mRootNode->mNumChildren++] = NewChild(scene->mRootNode, name);
            // The same staggered times as in InterleavedAnimations, but all inside one animation.
            animation->mChannels[animation->mNumChannels++] =
                NewChannel(name, keysPerChannel, static_cast<double>(index) / count, 1.0);
        }
        scene->mAnimations = new aiAnimation*[1]{animation};
        scene->mNumAnimations = 1;
        return scene;
    }

    void KeyFramesOfInterleavedAnimations(benchmark::State& state)
    {
        std::unique_ptr<aiScene> scene = InterleavedAnimations(static_cast<unsigned int>(state.range(0)));
        for (auto _ : state)
        {
            // The definition is built and freed inside the timed loop, so its deletion is timed as
            // well.
            std::unique_ptr<ModelDefinition> definition(DefinitionBuilder::CreateDefinition(scene.get()));
            benchmark::DoNotOptimize(definition->animation.keyFrames.count);
        }
        // Reports count times 4 keys, so 4000 gives 16000.
        state.counters["keyFrames"] = static_cast<double>(state.range(0) * keysPerChannel);
    }

    void ModelOfInterleavedAnimations(benchmark::State& state)
    {
        std::unique_ptr<aiScene> scene = InterleavedAnimations(static_cast<unsigned int>(state.range(0)));
        // Built once outside the loop, so only model creation is timed.
        std::unique_ptr<ModelDefinition> definition(DefinitionBuilder::CreateDefinition(scene.get()));
        for (auto _ : state)
        {
            std::unique_ptr<Model> model(ModelLibrary::CreateModel(definition.get()));
            benchmark::DoNotOptimize(model->bones.count);
        }
    }

    void OneFrameOfChannelsOnADeepBone(benchmark::State& state)
    {
        // A chain 999 bones deep, with all the channels on its last bone.
        std::unique_ptr<aiScene> scene = ChannelsOnADeepBone(999, static_cast<unsigned int>(state.range(0)));
        std::unique_ptr<ModelDefinition> definition(DefinitionBuilder::CreateDefinition(scene.get()));
        std::unique_ptr<Model> model(ModelLibrary::CreateModel(definition.get()));
        AnimationSequence sequence;
        sequence.AddFrame(0, 1, 0.0, true);
        model->animation.Play(sequence);
        for (auto _ : state)
        {
            // Each timed step advances the animation by 0.01.
            model->Update(0.01);
            benchmark::DoNotOptimize(model->animation.time);
        }
    }

    void OneFrameOfSparselyKeyedChannels(benchmark::State& state)
    {
        std::unique_ptr<aiScene> scene = SparselyKeyedChannels(static_cast<unsigned int>(state.range(0)));
        std::unique_ptr<ModelDefinition> definition(DefinitionBuilder::CreateDefinition(scene.get()));
        std::unique_ptr<Model> model(ModelLibrary::CreateModel(definition.get()));
        AnimationSequence sequence;
        // The second argument is the last index in the definition's key frames.
        sequence.AddFrame(0, definition->animation.keyFrames.count - 1, 0.0, true);
        model->animation.Play(sequence);
        // Halfway through, where every channel lies between two of its keys.
        model->Update(0.5 * (keysPerChannel - 1));
        for (auto _ : state)
        {
            // A step of 0.001 keeps the time near the middle for the whole run.
            model->Update(0.001);
            benchmark::DoNotOptimize(model->animation.time);
        }
        // Reports the number of key frames the definition actually holds.
        state.counters["keyFrames"] = static_cast<double>(definition->animation.keyFrames.count);
    }
}

// Each Arg doubles the one before, so the times can be compared against twice the previous one.
BENCHMARK(KeyFramesOfInterleavedAnimations)->Arg(4000)->Arg(8000)->Arg(16000)->Arg(32000)->Unit(benchmark::kMillisecond);
BENCHMARK(ModelOfInterleavedAnimations)->Arg(4000)->Arg(8000)->Arg(16000)->Arg(32000)->Unit(benchmark::kMillisecond);
BENCHMARK(OneFrameOfChannelsOnADeepBone)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(OneFrameOfSparselyKeyedChannels)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMicrosecond);
