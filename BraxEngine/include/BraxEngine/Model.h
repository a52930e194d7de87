#pragma once

#include <BraxCore/Dictionary.h>
#include <BraxCore/Map.h>
#include <BraxCore/Vector.h>
#include <BraxEngine/Animation.h>
#include <BraxEngine/Mesh.h>

#include <unordered_map>
#include <vector>

namespace BraxEngine
{
    class Bone;
    class Material;
    class MeshBoneWeights;
    class VertexArray;

    // What a scene node draws: meshes over a definition's shared geometry, with
    // this model's own skeleton, animation state and skinned arrays. Made by
    // ModelLibrary::LoadFromFile, owned and deleted by whoever asked for it.
    class Model
    {
    public:
        Model();
        Model(const Model&) = delete;
        Model& operator=(const Model&) = delete;
        // Deletes meshes, bones, keys and channel maps; never the shared
        // geometry nor the materials the game set.
        ~Model();

        Mesh* AttachMesh(VertexArray* geometry, Material* material);
        Mesh* AttachMesh(VertexArray* geometry, Material* material, const MeshBoneWeights* boneWeights);

        void CopyBones(const BraxCore::Dictionary<Bone*>& definitionBones);
        void CopyAnimation(const Animation& definitionAnimation,
                           const BraxCore::Map<ChannelKeyMap*, Bone*>& definitionChannels);

        // Advances the animation by playbackSpeed x timeStep, poses the bones
        // and refreshes the skinning matrices of the animated ones.
        void Update(double timeStep);

        BraxCore::Vector<Mesh*> meshes;
        BraxCore::Dictionary<Bone*> bones;
        Animation animation;
        BraxCore::Map<ChannelKeyMap*, Bone*> channels;
        BraxCore::Vector<AnimationKey*> keys;
        double playbackSpeed;

    private:
        // The model's copy of a definition's bone, made by CopyBones; null
        // for a bone it did not copy.
        Bone* CopyOf(const Bone* definitionBone) const;
        std::unordered_map<const Bone*, Bone*> copiedBones;
        // The bone of every channel, found in channels when the channel list
        // changes (CopyAnimation makes both), so that a frame costs no search
        // per channel.
        void UpdateChannelBones();

        struct ChannelBone
        {
            ChannelKeyMap* keyMap;
            Bone* bone;
        };
        // In the order of animation.channelKeyMaps; a null bone for a map
        // that channels lacks.
        std::vector<ChannelBone> channelBones;
        // Each bone that channels move, once, with its channels in order.
        struct BoneChannels
        {
            Bone* bone;
            std::vector<const ChannelKeyMap*> keyMaps;
        };
        std::vector<BoneChannels> boneChannels;
        // A pose past what a float holds is told once per model, not every frame.
        bool unboundedPoseReported = false;
    };
}
