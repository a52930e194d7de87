#include <BraxEngine/Model.h>

#include <BraxEngine/Bone.h>
#include <BraxEngine/ModelDefinition.h>
#include <BraxEngine/Slerp.h>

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

    Bone* Model::FindBone(const char* name) const
    {
        BraxCore::SearchResult found = this->bones.Find(name);
        return found.exists ? this->bones.buffer[found.index]->value : nullptr;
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
            Bone* bone = FindBone(entry->boneName.c_str());
            if (bone == nullptr)
                continue;  // the definition only lists bones it made, so this is a copy that lost one
            mesh->AddBoneWeights(bone, entry->weights.count, entry->weights.buffer);
        }
        return mesh;
    }

    void Model::CopyBones(const BraxCore::Dictionary<Bone*>& definitionBones)
    {
        for (uint32_t index = 0; index < definitionBones.count; ++index)
        {
            const BraxCore::DictionaryItem<Bone*>* item = definitionBones.buffer[index];
            this->bones.Add(item->key, item->keySizeInBytes, new Bone(*item->value));
        }
        for (uint32_t index = 0; index < definitionBones.count; ++index)
        {
            const Bone* original = definitionBones.buffer[index]->value;
            if (original->parent == nullptr)
                continue;
            Bone* parent = FindBone(original->parent->name.c_str());
            Bone* child = FindBone(original->name.c_str());
            if (parent != nullptr && child != nullptr)
                parent->AttachChild(child);
        }
    }

    void Model::CopyAnimation(const Animation& definitionAnimation,
                              const BraxCore::Map<ChannelKeyMap*, Bone*>& definitionChannels)
    {
        for (uint32_t index = 0; index < definitionAnimation.keyFrames.count; ++index)
            this->animation.AddKeyFrame(definitionAnimation.keyFrames.buffer[index]->key);

        // Channels in the animation's order, not the pointer order of the map,
        // so that every model applies them alike.
        for (uint32_t channel = 0; channel < definitionAnimation.channelKeyMaps.count; ++channel)
        {
            ChannelKeyMap* original = definitionAnimation.channelKeyMaps.buffer[channel];
            BraxCore::SearchResult found = definitionChannels.Find(original);
            if (!found.exists)
                continue;
            Bone* bone = FindBone(definitionChannels.buffer[found.index]->value->name.c_str());
            if (bone == nullptr)
                continue;
            ChannelKeyMap* copy = new ChannelKeyMap();
            for (uint32_t key = 0; key < original->count; ++key)
            {
                const BraxCore::MapItem<int, AnimationKey*>* item = original->buffer[key];
                const TransformAnimationKey* transform = dynamic_cast<const TransformAnimationKey*>(item->value);
                if (transform == nullptr)
                    continue;
                TransformAnimationKey* keyCopy = new TransformAnimationKey(*transform);
                this->keys.PushBack(keyCopy);
                copy->Add(item->key, keyCopy);
            }
            this->animation.channelKeyMaps.PushBack(copy);
            this->channels.Add(copy, bone);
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

        const BraxCore::Vector<ChannelKeyMap*>& maps = this->animation.channelKeyMaps;
        for (uint32_t channel = 0; channel < maps.count; ++channel)
        {
            ChannelKeyMap* map = maps.buffer[channel];
            BraxCore::SearchResult boneFound = this->channels.Find(map);
            if (!boneFound.exists)
                continue;
            BraxCore::SearchResult firstFound = map->Find(static_cast<int>(first));
            BraxCore::SearchResult secondFound = map->Find(static_cast<int>(second));
            if (!firstFound.exists || !secondFound.exists)
                continue;
            const TransformAnimationKey* a = static_cast<const TransformAnimationKey*>(map->buffer[firstFound.index]->value);
            const TransformAnimationKey* b = static_cast<const TransformAnimationKey*>(map->buffer[secondFound.index]->value);
            Bone* bone = this->channels.buffer[boneFound.index]->value;
            bone->position = a->position + factor * (b->position - a->position);
            bone->orientation = Slerp(a->rotation, b->rotation, factor);
            bone->scale = a->scale + factor * (b->scale - a->scale);
        }

        // After every bone is posed, since a child's matrix depends on its parents.
        for (uint32_t channel = 0; channel < maps.count; ++channel)
        {
            BraxCore::SearchResult boneFound = this->channels.Find(maps.buffer[channel]);
            if (!boneFound.exists)
                continue;
            Bone* bone = this->channels.buffer[boneFound.index]->value;
            bone->skinningMatrix = bone->GetAbsoluteTransform() * bone->offsetMatrix;
        }
    }
}
