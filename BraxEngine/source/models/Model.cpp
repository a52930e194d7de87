#include <BraxEngine/Model.h>

#include "../animation/ChannelPose.h"
#include "animation/KeyBlend.h"
#include "models/FiniteNumbers.h"
#include "models/FormatText.h"
#include "models/MessageText.h"

#include <BraxEngine/Bone.h>
#include <BraxEngine/Log.h>
#include <BraxEngine/ModelDefinition.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace BraxEngine
{
    Model::Model() : playbackSpeed(1.0) {}

    Model::~Model()
    {
        for (uint32_t index = 0; index < this->meshes.count; ++index)
            delete this->meshes.buffer[index];
        for (uint32_t index = 0; index < this->bones.count; ++index)
            delete this->bones.buffer[index]->value;
        for (uint32_t index = 0; index < this->keys.count; ++index)
            delete this->keys.buffer[index];
        // The animation deletes the channel key maps.
    }

    Bone* Model::CopyOf(const Bone* definitionBone) const
    {
        const auto found = this->copiedBones.find(definitionBone);
        return found != this->copiedBones.end() ? found->second : nullptr;
    }

    Mesh* Model::AttachMesh(VertexArray* geometry, Material* material)
    {
        Mesh* mesh = new Mesh(geometry, material);
        this->meshes.PushBack(mesh);
        return mesh;
    }

    Mesh* Model::AttachMesh(VertexArray* geometry, Material* material, const MeshBoneWeights* boneWeights)
    {
        Mesh* mesh = AttachMesh(geometry, material);
        if (boneWeights == nullptr)
            return mesh;
        for (uint32_t index = 0; index < boneWeights->count; ++index)
        {
            const BoneWeights* entry = boneWeights->buffer[index];
            Bone* bone = CopyOf(entry->bone);
            if (bone == nullptr)
                continue;  // a bone that CopyBones did not copy
            mesh->AddBoneWeights(bone, entry->weights.count, entry->weights.buffer);
        }
        return mesh;
    }

    void Model::CopyBones(const BraxCore::Dictionary<Bone*>& definitionBones)
    {
        std::vector<BraxCore::DictionaryItem<Bone*>> copies(definitionBones.count);
        std::unordered_map<const Bone*, Bone*>& copyOf = this->copiedBones;
        copyOf.clear();
        copyOf.reserve(definitionBones.count);
        for (uint32_t index = 0; index < definitionBones.count; ++index)
        {
            const BraxCore::DictionaryItem<Bone*>* item = definitionBones.buffer[index];
            Bone* copy = new Bone(*item->value);
            copies[index] = {item->key, item->keySizeInBytes, copy};
            copyOf.emplace(item->value, copy);
        }
        // In the order of the definition's own dictionary: not compared again.
        this->bones.AddAllSorted(copies.data(), definitionBones.count);
        // In the dictionary's order, so that every bone lists its children alike.
        for (uint32_t index = 0; index < definitionBones.count; ++index)
        {
            const Bone* original = definitionBones.buffer[index]->value;
            if (original->parent == nullptr)
                continue;
            auto parent = copyOf.find(original->parent);
            if (parent != copyOf.end())
                parent->second->AttachChild(copyOf[original]);
        }
    }

    void Model::CopyAnimation(const Animation& definitionAnimation,
                              const BraxCore::Map<ChannelKeyMap*, Bone*>& definitionChannels)
    {
        // The same times, so the same indices: the key maps are copied as they are.
        std::vector<double> times(definitionAnimation.keyFrames.count);
        for (uint32_t index = 0; index < definitionAnimation.keyFrames.count; ++index)
            times[index] = definitionAnimation.keyFrames.buffer[index]->key;
        this->animation.AddKeyFrames(times.data(), static_cast<uint32_t>(times.size()));

        // Channels in the animation's order, not the pointer order of the map,
        // so that every model applies them alike.
        std::vector<BraxCore::MapItem<ChannelKeyMap*, Bone*>> channelItems;
        std::vector<BraxCore::MapItem<int, AnimationKey*>> keyItems;
        for (uint32_t channel = 0; channel < definitionAnimation.channelKeyMaps.count; ++channel)
        {
            ChannelKeyMap* original = definitionAnimation.channelKeyMaps.buffer[channel];
            BraxCore::SearchResult found = definitionChannels.Find(original);
            if (!found.exists)
                continue;
            Bone* bone = CopyOf(definitionChannels.buffer[found.index]->value);
            if (bone == nullptr)
                continue;
            keyItems.clear();
            for (uint32_t key = 0; key < original->count; ++key)
            {
                const BraxCore::MapItem<int, AnimationKey*>* item = original->buffer[key];
                const TransformAnimationKey* transform = dynamic_cast<const TransformAnimationKey*>(item->value);
                if (transform == nullptr)
                    continue;
                TransformAnimationKey* keyCopy = new TransformAnimationKey(*transform);
                this->keys.PushBack(keyCopy);
                keyItems.push_back({item->key, keyCopy});
            }
            ChannelKeyMap* copy = new ChannelKeyMap();
            copy->AddAll(keyItems.data(), static_cast<uint32_t>(keyItems.size()));
            this->animation.channelKeyMaps.PushBack(copy);
            channelItems.push_back({copy, bone});
        }
        this->channels.AddAll(channelItems.data(), static_cast<uint32_t>(channelItems.size()));
        UpdateChannelBones();
    }

    void Model::UpdateChannelBones()
    {
        const BraxCore::Vector<ChannelKeyMap*>& maps = this->animation.channelKeyMaps;
        this->channelBones.resize(maps.count);
        for (uint32_t channel = 0; channel < maps.count; ++channel)
        {
            BraxCore::SearchResult found = this->channels.Find(maps.buffer[channel]);
            this->channelBones[channel] = {maps.buffer[channel],
                                           found.exists ? this->channels.buffer[found.index]->value : nullptr};
        }
        this->boneChannels.clear();
        std::unordered_map<const Bone*, size_t> groupOf;
        for (const ChannelBone& channel : this->channelBones)
        {
            if (channel.bone == nullptr)
                continue;
            auto group = groupOf.emplace(channel.bone, this->boneChannels.size());
            if (group.second)
                this->boneChannels.push_back({channel.bone, {}});
            this->boneChannels[group.first->second].keyMaps.push_back(channel.keyMap);
        }
    }

    void Model::Update(double timeStep)
    {
        this->animation.time += this->playbackSpeed * timeStep;
        uint32_t first = 0;
        uint32_t second = 0;
        float factor = 0.0f;
        if (!this->animation.GetKeyFramesAtTime(this->animation.time, first, second, factor))
            return;  // nothing to sample: the bones keep their pose
        // Before the timeline's start (played backwards) the factor falls
        // below 0, and far enough to no finite float; rounding can lift it a
        // hair past 1 across a short interval. Blended by it as it is, the
        // pose would run past its keys.
        const float blend = factor > 0.0f ? std::min(factor, 1.0f) : 0.0f;

        const BraxCore::Vector<ChannelKeyMap*>& maps = this->animation.channelKeyMaps;
        bool channelsChanged = this->channelBones.size() != maps.count;
        for (uint32_t channel = 0; channel < maps.count && !channelsChanged; ++channel)
            channelsChanged = this->channelBones[channel].keyMap != maps.buffer[channel];
        if (channelsChanged)
            UpdateChannelBones();

        // Played forward, the first key frame starts the interval and the
        // second ends it. A held end (both the same) was reached from before;
        // where a loop goes back, the first ends what was played and the
        // second starts it again.
        const KeyFrameSide firstSide = first < second ? KeyFrameSide::starting : KeyFrameSide::ending;
        const KeyFrameSide secondSide = first <= second ? KeyFrameSide::ending : KeyFrameSide::starting;
        TransformAnimationKey from, to, blended;
        for (const BoneChannels& group : this->boneChannels)
        {
            const ChannelKeyMap* const* maps = group.keyMaps.data();
            const size_t count = group.keyMaps.size();
            const ChannelKeyMap* fromKeys = ChannelAt(maps, count, first, firstSide);
            const ChannelKeyMap* toKeys = ChannelAt(maps, count, second, secondSide);
            if (fromKeys == nullptr || toKeys == nullptr ||
                !ChannelPoseAt(*fromKeys, this->animation.keyFrames, first, from) ||
                !ChannelPoseAt(*toKeys, this->animation.keyFrames, second, to))
                continue;
            BlendKeys(from, to, blend, blended);
            group.bone->position = blended.position;
            group.bone->orientation = blended.rotation;
            group.bone->scale = blended.scale;
        }

        // After every bone is posed, since a child's matrix depends on its
        // parents; each absolute transform is computed once for the frame.
        // A matrix past what a float holds would throw the skinned vertices
        // to infinity: the bone keeps the last one it had.
        const uint64_t pass = Bone::NewPosePass();
        const Bone* unbounded = nullptr;
        for (const BoneChannels& group : this->boneChannels)
        {
            Bone* bone = group.bone;
            const glm::mat4 skinning = bone->GetAbsoluteTransform(pass) * bone->offsetMatrix;
            if (AllFinite(&skinning[0][0], 16))
                bone->skinningMatrix = skinning;
            else if (unbounded == nullptr)
                unbounded = bone;
        }
        if (unbounded != nullptr && !this->unboundedPoseReported)
        {
            // The name is the file's, of any length and with any line breaks.
            const std::string message =
                FormatText("Model::Update() - Bone %s is posed past what a float holds; it keeps its last skinning "
                           "matrix, as does any other bone of the model posed so.",
                           unbounded->name.c_str());
            PostError("%s", MessageText::LogLine(message).c_str());
            this->unboundedPoseReported = true;
        }
    }
}
