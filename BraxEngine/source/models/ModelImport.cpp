#include <BraxEngine/ModelLibrary.h>

#include "SceneWalk.h"

#include <BraxCore/Assert.h>
#include <BraxCore/Strings.h>

#include <BraxEngine/Bone.h>
#include <BraxEngine/Log.h>
#include <BraxEngine/ModelDefinition.h>
#include <BraxEngine/VertexArray.h>
#include <BraxEngine/VertexFormat.h>

#include <assimp/scene.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace BraxEngine
{
    namespace
    {
        // Floats per vertex of an imported mesh and where each attribute sits.
        const int vertexSize = 14;
        const int positionOffset = 0;
        const int textureCoordOffset = 3;
        const int normalOffset = 5;

        glm::quat ToQuat(const aiQuaternion& q) { return glm::quat(q.w, q.x, q.y, q.z); }

        // The first node of each name, depth-first from the root, a node
        // before its children and children in order: searching the tree for
        // every bone and channel would cost nodes × bones.
        class NodeIndex
        {
        public:
            explicit NodeIndex(const aiNode* root)
            {
                std::vector<const aiNode*> pending;
                if (root != nullptr)
                    pending.push_back(root);
                while (!pending.empty())
                {
                    const aiNode* node = pending.back();
                    pending.pop_back();
                    this->nodes.emplace(std::string(node->mName.C_Str(), node->mName.length), node);
                    for (unsigned int index = node->mNumChildren; index-- > 0;)
                    {
                        if (node->mChildren[index] != nullptr)
                            pending.push_back(node->mChildren[index]);
                    }
                }
            }

            const aiNode* Find(const aiString& name) const
            {
                auto found = this->nodes.find(std::string(name.C_Str(), name.length));
                return found != this->nodes.end() ? found->second : nullptr;
            }

        private:
            // emplace keeps the first node of a name.
            std::unordered_map<std::string, const aiNode*> nodes;
        };

        // The index of the scene being made into a definition; the model
        // library is used by one thread at a time.
        const aiScene* indexedScene = nullptr;
        const NodeIndex* sceneIndex = nullptr;

        const aiNode* FindNode(const aiScene* scene, const aiString& name)
        {
            if (scene == indexedScene && sceneIndex != nullptr)
                return sceneIndex->Find(name);
            return NodeIndex(scene->mRootNode).Find(name);
        }

        // Names in the order of the bone dictionary, which also tells which
        // names are the same.
        struct DictionaryOrder
        {
            bool operator()(const std::string& first, const std::string& second) const
            {
                return BraxCore::Strings::Compare(first.data(), static_cast<int32_t>(first.size()), second.data(),
                                                  static_cast<int32_t>(second.size())) < 0;
            }
        };

        // The bones of the definition being made, by name, until it is done:
        // its dictionary, kept in one sorted array, would move its later bones
        // for every bone that comes in out of name order. They go into it at once.
        class NewBones
        {
        public:
            explicit NewBones(ModelDefinition* definition) : definition(definition) {}

            Bone* Find(const aiString& name) const
            {
                auto found = this->byName.find(std::string(name.C_Str(), name.length));
                return found != this->byName.end() ? found->second : nullptr;
            }

            // Only for a name that Find does not know.
            void Add(const aiString& name, Bone* bone)
            {
                this->byName.emplace(std::string(name.C_Str(), name.length), bone);
            }

            void MoveToDefinition()
            {
                std::vector<BraxCore::DictionaryItem<Bone*>> items;
                items.reserve(this->byName.size());
                for (const auto& entry : this->byName)
                    items.push_back({entry.first.data(), static_cast<int32_t>(entry.first.size()), entry.second});
                this->definition->bones.AddAll(items.data(), static_cast<uint32_t>(items.size()));
                this->byName.clear();
            }

            ModelDefinition* const definition;

        private:
            std::map<std::string, Bone*, DictionaryOrder> byName;
        };

        NewBones* newBones = nullptr;

        Bone* FindBone(ModelDefinition* definition, const aiString& name)
        {
            if (newBones != nullptr && newBones->definition == definition)
                return newBones->Find(name);
            BraxCore::SearchResult found = definition->bones.Find(name.C_Str(), static_cast<int32_t>(name.length));
            return found.exists ? definition->bones.buffer[found.index]->value : nullptr;
        }

        void AddBone(ModelDefinition* definition, const aiString& name, Bone* bone)
        {
            if (newBones != nullptr && newBones->definition == definition)
                newBones->Add(name, bone);
            else
                definition->bones.Add(name.C_Str(), static_cast<int32_t>(name.length), bone);
        }

        bool IsFinite(const aiVector3D& vector)
        {
            return std::isfinite(vector.x) && std::isfinite(vector.y) && std::isfinite(vector.z);
        }

        Bone* NewBoneFromNode(const aiNode* node)
        {
            Bone* bone = new Bone();
            bone->name.Assign(node->mName.C_Str(), static_cast<int32_t>(node->mName.length));
            aiVector3D scaling, position;
            aiQuaternion rotation;
            node->mTransformation.Decompose(scaling, rotation, position);
            // The bone may still move by its channels, which a NaN would spread
            // to every bone below it: it starts from no transform instead.
            if (!IsFinite(scaling) || !IsFinite(position) || !std::isfinite(rotation.w) ||
                !std::isfinite(rotation.x) || !std::isfinite(rotation.y) || !std::isfinite(rotation.z))
            {
                PostError("ModelLibrary::ProcessNode() - Bone %s has a transform that is not finite, replaced by "
                          "no transform.",
                          node->mName.C_Str());
                return bone;
            }
            bone->position = glm::vec3(position.x, position.y, position.z);
            bone->orientation = ToQuat(rotation);
            bone->scale = glm::vec3(scaling.x, scaling.y, scaling.z);
            return bone;
        }

        // The bone of a node, made with the bones of its ancestors when missing.
        Bone* GetNodeBone(ModelDefinition* definition, const aiNode* node)
        {
            Bone* bone = FindBone(definition, node->mName);
            if (bone != nullptr)
                return bone;
            bone = NewBoneFromNode(node);
            AddBone(definition, node->mName, bone);
            if (node->mParent != nullptr)
                GetNodeBone(definition, node->mParent)->AttachChild(bone);
            return bone;
        }

        // The skeleton bone of a mesh's bone, or null (reported) when no node
        // carries its name.
        Bone* GetMeshBone(const aiScene* scene, ModelDefinition* definition, const aiBone* meshBone)
        {
            Bone* bone = FindBone(definition, meshBone->mName);
            if (bone != nullptr)
            {
                // The last mesh to list a bone decides its offset.
                bone->offsetMatrix = OffsetMatrix(meshBone->mOffsetMatrix);
                return bone;
            }
            const aiNode* node = FindNode(scene, meshBone->mName);
            if (node == nullptr)
            {
                PostError("ModelLibrary::ProcessNode() - Bone %s names no node, skipped.", meshBone->mName.C_Str());
                return nullptr;
            }
            bone = NewBoneFromNode(node);
            bone->offsetMatrix = OffsetMatrix(meshBone->mOffsetMatrix);
            AddBone(definition, meshBone->mName, bone);
            if (node->mParent != nullptr)
                GetNodeBone(definition, node->mParent)->AttachChild(bone);
            return bone;
        }

        // Weights the mesh's verdict found unusable are left out; it reported them.
        MeshBoneWeights* ImportBoneWeights(const aiScene* scene, const aiMesh* mesh, ModelDefinition* definition)
        {
            MeshBoneWeights* list = new MeshBoneWeights();
            for (unsigned int index = 0; index < mesh->mNumBones; ++index)
            {
                const aiBone* meshBone = mesh->mBones[index];
                Bone* bone = GetMeshBone(scene, definition, meshBone);
                if (bone == nullptr)
                    continue;
                BoneWeights* entry = new BoneWeights();
                entry->bone = bone;
                for (unsigned int weight = 0; weight < meshBone->mNumWeights; ++weight)
                {
                    const aiVertexWeight& pair = meshBone->mWeights[weight];
                    if (pair.mVertexId < mesh->mNumVertices && std::isfinite(pair.mWeight))
                        entry->weights.PushBack(VertexWeight{pair.mVertexId, pair.mWeight});
                }
                list->PushBack(entry);
            }
            return list;
        }

        // The mesh's vertices as the node places them; null when they do not
        // fit a vertex array, or when one lands where no float can say
        // (finite in the file, but not once transformed).
        VertexArray* ImportGeometry(const aiMesh* mesh, const aiMatrix4x4& world, const aiMatrix3x3& normalMatrix,
                                    bool& finite)
        {
            finite = true;
            VertexArray* geometry = new VertexArray(0, VertexFormat::P3T2N3T3B3);
            if (!geometry->SetVertexData(mesh->mNumVertices, nullptr) ||
                !geometry->SetIndexData(3 * mesh->mNumFaces, nullptr))
            {
                delete geometry;
                return nullptr;
            }

            float* vertices = geometry->MapVertexData();
            // What the file lacks (texture coordinates, normals) stays zero;
            // tangents and bitangents are computed when the first model is made.
            if (mesh->mNumVertices > 0)
                std::memset(vertices, 0, sizeof(float) * vertexSize * mesh->mNumVertices);
            const aiVector3D* textureCoords = mesh->mTextureCoords[0];
            for (unsigned int index = 0; index < mesh->mNumVertices && finite; ++index)
            {
                float* vertex = vertices + static_cast<size_t>(index) * vertexSize;
                if (mesh->mVertices != nullptr)
                {
                    aiVector3D position = world * mesh->mVertices[index];
                    finite = IsFinite(position);
                    vertex[positionOffset + 0] = position.x;
                    vertex[positionOffset + 1] = position.y;
                    vertex[positionOffset + 2] = position.z;
                }
                if (textureCoords != nullptr)
                {
                    vertex[textureCoordOffset + 0] = textureCoords[index].x;
                    vertex[textureCoordOffset + 1] = textureCoords[index].y;
                }
                if (mesh->mNormals != nullptr)
                {
                    aiVector3D normal = normalMatrix * mesh->mNormals[index];
                    finite = finite && IsFinite(normal);
                    vertex[normalOffset + 0] = normal.x;
                    vertex[normalOffset + 1] = normal.y;
                    vertex[normalOffset + 2] = normal.z;
                }
            }
            geometry->UnmapVertexData();
            if (!finite)
            {
                delete geometry;
                return nullptr;
            }

            uint32_t* indices = geometry->MapIndexData();
            for (unsigned int face = 0; face < mesh->mNumFaces; ++face)
            {
                for (int corner = 0; corner < 3; ++corner)
                {
                    unsigned int vertexIndex = mesh->mFaces[face].mIndices[corner];
                    // Never an index past the vertices: the renderer and Bullet trust them.
                    indices[3 * face + corner] = vertexIndex < mesh->mNumVertices ? vertexIndex : 0;
                }
            }
            geometry->UnmapIndexData();
            return geometry;
        }

        bool IsFinite(const aiMatrix4x4& matrix)
        {
            const ai_real* entry = matrix[0];
            return std::all_of(entry, entry + 16, [](ai_real value) { return std::isfinite(value); });
        }

        // Builds the meshes of the nodes it walks into the definition.
        class Builder
        {
        public:
            static constexpr bool needsTransforms = true;

            Builder(const aiScene* scene, ModelDefinition* definition)
                : scene(scene), definition(definition), verdicts(scene)
            {
            }

            // A node placed where no float can say places every mesh below it
            // there too: the whole branch goes, with one message.
            bool Node(const aiNode* node, const aiMatrix4x4& world, unsigned int)
            {
                if (IsFinite(world))
                    return true;
                PostError("ModelLibrary::ProcessNode() - Node %s has a transform that is not finite, skipped with "
                          "its meshes and the nodes below it.",
                          node->mName.C_Str());
                return false;
            }

            void Pair(const aiNode* node, unsigned int meshIndex, const aiMatrix4x4& world,
                      const aiMatrix3x3& normalMatrix)
            {
                MeshVerdict& verdict = this->verdicts.Of(meshIndex);
                if (verdict.use == MeshVerdict::Use::PassedOver)
                    return;
                if (!verdict.messagesPosted)
                {
                    for (const std::string& message : verdict.messages)
                        PostError("%s", message.c_str());
                    verdict.messagesPosted = true;
                }
                if (verdict.use != MeshVerdict::Use::Built)
                    return;
                const aiMesh* mesh = this->verdicts.Mesh(meshIndex);
                bool finite;
                VertexArray* geometry = ImportGeometry(mesh, world, normalMatrix, finite);
                if (geometry == nullptr)
                {
                    if (finite)
                        PostError("ModelLibrary::ProcessNode() - Mesh %s is too large, skipped.", mesh->mName.C_Str());
                    else
                        PostError("ModelLibrary::ProcessNode() - Mesh %s has a position or normal that is not finite "
                                  "where node %s places it, skipped.",
                                  mesh->mName.C_Str(), node->mName.C_Str());
                    return;
                }
                this->definition->vertexArrays.PushBack(geometry);
                this->definition->materials.PushBack(nullptr);
                this->definition->meshBoneWeights.PushBack(
                    mesh->HasBones() ? ImportBoneWeights(this->scene, mesh, this->definition) : nullptr);
            }

        private:
            const aiScene* scene;
            ModelDefinition* definition;
            MeshVerdicts verdicts;
        };

        bool KeyCountsMatch(const aiNodeAnim* channel)
        {
            if (channel->mNumRotationKeys == channel->mNumPositionKeys &&
                channel->mNumScalingKeys == channel->mNumPositionKeys)
                return true;
            PostError("ModelLibrary::CreateDefinition() - Channel %s has %u position, %u rotation and %u "
                      "scaling keys, skipped.",
                      channel->mNodeName.C_Str(), channel->mNumPositionKeys, channel->mNumRotationKeys,
                      channel->mNumScalingKeys);
            return false;
        }

        bool IsFinite(const aiQuaternion& value)
        {
            return std::isfinite(value.w) && std::isfinite(value.x) && std::isfinite(value.y) &&
                   std::isfinite(value.z);
        }

        // A channel's keys that can be played, with their times on the file's timeline.
        struct TimedKey
        {
            double time;
            unsigned int key;
        };

        // A channel and the range of its keys in the list of every channel's keys.
        struct ImportedChannel
        {
            const aiNodeAnim* channel;
            ChannelKeyMap* keyMap;
            size_t firstKey;
            size_t endKey;
        };

        // Appends the keys of a channel that can be played: one without a
        // finite time or value is skipped alone, since a key frame that a
        // channel lacks leaves its bone as it is.
        void AddPlayableKeys(const aiNodeAnim* channel, double offset, double ticksPerSecond,
                             std::vector<TimedKey>& keys)
        {
            unsigned int timeless = 0;
            unsigned int unbounded = 0;
            for (unsigned int key = 0; key < channel->mNumPositionKeys; ++key)
            {
                const double time = offset + channel->mPositionKeys[key].mTime / ticksPerSecond;
                if (!std::isfinite(time))
                    ++timeless;
                else if (!IsFinite(channel->mPositionKeys[key].mValue) ||
                         !IsFinite(channel->mRotationKeys[key].mValue) || !IsFinite(channel->mScalingKeys[key].mValue))
                    ++unbounded;
                else
                    keys.push_back(TimedKey{time, key});
            }
            if (timeless > 0)
                PostError("ModelLibrary::CreateDefinition() - Channel %s has %u keys without a time, skipped.",
                          channel->mNodeName.C_Str(), timeless);
            if (unbounded > 0)
                PostError("ModelLibrary::CreateDefinition() - Channel %s has %u keys with a value that is not "
                          "finite, skipped.",
                          channel->mNodeName.C_Str(), unbounded);
        }

        // Every key is filed under the key frame of its own time. The key
        // frames are all made first: indices taken while they are still being
        // added would go stale as earlier times come in.
        void ImportAnimations(const aiScene* scene, ModelDefinition* definition)
        {
            // Sized once: grown step by step, these lists would be copied to
            // fresh memory again and again.
            size_t channelCount = 0;
            size_t keyCount = 0;
            for (unsigned int animationIndex = 0; animationIndex < scene->mNumAnimations; ++animationIndex)
            {
                const aiAnimation* animation = scene->mAnimations[animationIndex];
                channelCount += animation->mNumChannels;
                for (unsigned int channelIndex = 0; channelIndex < animation->mNumChannels; ++channelIndex)
                    keyCount += animation->mChannels[channelIndex]->mNumPositionKeys;
            }
            std::vector<ImportedChannel> imported;
            std::vector<BraxCore::MapItem<ChannelKeyMap*, Bone*>> channelBones;
            std::vector<TimedKey> keys;
            imported.reserve(channelCount);
            channelBones.reserve(channelCount);
            keys.reserve(keyCount);
            double offset = 0.0;
            for (unsigned int animationIndex = 0; animationIndex < scene->mNumAnimations; ++animationIndex)
            {
                const aiAnimation* animation = scene->mAnimations[animationIndex];
                // Key times count ticks: seconds are ticks / ticks per second
                // (this importer counts COLLADA times in milliseconds), or the
                // ticks themselves when the file gives no rate.
                const double ticksPerSecond = animation->mTicksPerSecond > 0.0 ? animation->mTicksPerSecond : 1.0;
                for (unsigned int channelIndex = 0; channelIndex < animation->mNumChannels; ++channelIndex)
                {
                    const aiNodeAnim* channel = animation->mChannels[channelIndex];
                    if (!KeyCountsMatch(channel))
                        continue;
                    Bone* bone = FindBone(definition, channel->mNodeName);
                    if (bone == nullptr)
                    {
                        const aiNode* node = FindNode(scene, channel->mNodeName);
                        if (node == nullptr)
                        {
                            PostError("ModelLibrary::CreateDefinition() - Channel %s names no node, skipped.",
                                      channel->mNodeName.C_Str());
                            continue;
                        }
                        bone = GetNodeBone(definition, node);
                    }

                    ImportedChannel entry{channel, new ChannelKeyMap(), keys.size(), 0};
                    AddPlayableKeys(channel, offset, ticksPerSecond, keys);
                    entry.endKey = keys.size();
                    definition->animation.channelKeyMaps.PushBack(entry.keyMap);
                    channelBones.push_back({entry.keyMap, bone});
                    imported.push_back(entry);
                }
                offset += animation->mDuration / ticksPerSecond;
            }
            definition->channels.AddAll(channelBones.data(), static_cast<uint32_t>(channelBones.size()));
            std::vector<double> times(keys.size());
            for (size_t index = 0; index < keys.size(); ++index)
                times[index] = keys[index].time;
            definition->animation.AddKeyFrames(times.data(), static_cast<uint32_t>(times.size()));

            std::vector<BraxCore::MapItem<int, AnimationKey*>> filed;
            for (const ImportedChannel& entry : imported)
            {
                filed.clear();
                for (size_t index = entry.firstKey; index < entry.endKey; ++index)
                {
                    const TimedKey& key = keys[index];
                    uint32_t keyFrame = 0;
                    const bool found = definition->animation.FindKeyFrame(key.time, keyFrame);
                    BRAXCORE_ASSERT(found);
                    TransformAnimationKey* transform = new TransformAnimationKey();
                    const aiVector3D& position = entry.channel->mPositionKeys[key.key].mValue;
                    const aiVector3D& scaling = entry.channel->mScalingKeys[key.key].mValue;
                    transform->position = glm::vec3(position.x, position.y, position.z);
                    transform->rotation = ToQuat(entry.channel->mRotationKeys[key.key].mValue);
                    transform->scale = glm::vec3(scaling.x, scaling.y, scaling.z);
                    definition->keys.PushBack(transform);
                    filed.push_back({static_cast<int>(keyFrame), transform});
                }
                entry.keyMap->AddAll(filed.data(), static_cast<uint32_t>(filed.size()));
            }
        }
    }

    ModelDefinition* ModelLibrary::CreateDefinition(const aiScene* scene)
    {
        if (scene == nullptr || scene->mRootNode == nullptr)
            return nullptr;
        ModelDefinition* definition = new ModelDefinition();
        const NodeIndex index(scene->mRootNode);
        NewBones bones(definition);
        struct Indexed
        {
            Indexed(const aiScene* scene, const NodeIndex& index, NewBones& bones)
            {
                indexedScene = scene;
                sceneIndex = &index;
                newBones = &bones;
            }
            ~Indexed()
            {
                indexedScene = nullptr;
                sceneIndex = nullptr;
                newBones = nullptr;
            }
        } indexed(scene, index, bones);
        ProcessNode(scene, scene->mRootNode, aiMatrix4x4(), definition);
        ImportAnimations(scene, definition);
        bones.MoveToDefinition();
        return definition;
    }

    void ModelLibrary::ProcessNode(const aiScene* scene, const aiNode* node, const aiMatrix4x4& parentTransform,
                                   ModelDefinition* definition)
    {
        Builder builder(scene, definition);
        WalkNodes(node, parentTransform, builder);
    }
}
