#include <BraxEngine/DefinitionBuilder.h>

#include "ChannelKeyMerge.h"
#include "FiniteNumbers.h"
#include "ImportedNames.h"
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
#include <memory>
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
                    this->nodes.emplace(NameOf(node->mName), node);
                    for (unsigned int index = node->mNumChildren; index-- > 0;)
                    {
                        if (node->mChildren[index] != nullptr)
                            pending.push_back(node->mChildren[index]);
                    }
                }
            }

            const aiNode* Find(const std::string& name) const
            {
                auto found = this->nodes.find(name);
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

        const aiNode* FindNode(const aiScene* scene, const std::string& name)
        {
            if (scene == indexedScene && sceneIndex != nullptr)
                return sceneIndex->Find(name);
            return NodeIndex(scene->mRootNode).Find(name);
        }

        // Names in the order of the bone dictionary, which also tells which
        // names are the same: byte for byte, for names in their imported form.
        struct DictionaryOrder
        {
            bool operator()(const std::string& first, const std::string& second) const
            {
                return BraxCore::Strings::Compare(first.data(), static_cast<int32_t>(first.size()), second.data(),
                                                  static_cast<int32_t>(second.size())) < 0;
            }
        };

        // The bones of the definition being made, by name and by the node
        // each was made from, until it is done: its dictionary, kept in one
        // sorted array, would move its later bones for every bone that comes
        // in out of name order. They go into it at once.
        class NewBones
        {
        public:
            explicit NewBones(ModelDefinition* definition) : definition(definition) {}

            Bone* Find(const std::string& name) const
            {
                auto found = this->byName.find(name);
                if (found != this->byName.end())
                    return found->second;
                BraxCore::SearchResult kept =
                    this->definition->bones.Find(name.data(), static_cast<int32_t>(name.size()));
                return kept.exists ? this->definition->bones.buffer[kept.index]->value : nullptr;
            }

            Bone* OfNode(const aiNode* node) const
            {
                auto found = this->byNode.find(node);
                return found != this->byNode.end() ? found->second : nullptr;
            }

            // Only for a name that Find does not know.
            void Add(const aiNode* node, const std::string& name, Bone* bone)
            {
                this->byName.emplace(name, bone);
                if (node != nullptr)
                    this->byNode.emplace(node, bone);
            }

            // Where the search for a free number of a repeated name goes on:
            // every number below it already names a node or a bone, and both
            // stay while the definition is made, so searching from 2 again for
            // each node of the name would only pass them again. first is true
            // the first time a name is asked about.
            struct Repeat
            {
                unsigned int& nextNumber;
                bool first;
            };
            Repeat RepeatOf(const std::string& name)
            {
                auto found = this->repeats.emplace(name, 2u);
                return {found.first->second, found.second};
            }

            void MoveToDefinition()
            {
                std::vector<BraxCore::DictionaryItem<Bone*>> items;
                items.reserve(this->byName.size());
                for (const auto& entry : this->byName)
                    items.push_back({entry.first.data(), static_cast<int32_t>(entry.first.size()), entry.second});
                this->definition->bones.AddAll(items.data(), static_cast<uint32_t>(items.size()));
                this->byName.clear();
                this->byNode.clear();
            }

            ModelDefinition* const definition;

        private:
            std::map<std::string, Bone*, DictionaryOrder> byName;
            std::unordered_map<const aiNode*, Bone*> byNode;
            std::unordered_map<std::string, unsigned int> repeats;
        };

        NewBones* newBones = nullptr;

        Bone* FindBone(ModelDefinition* definition, const std::string& name)
        {
            BRAXCORE_ASSERT(newBones != nullptr && newBones->definition == definition);
            return newBones->Find(name);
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
            if (!IsFinite(scaling) || !IsFinite(position) || !IsFinite(rotation))
            {
                PostError("ModelLibrary::ProcessNode() - Bone %s has a transform that is not finite, replaced by "
                          "no transform.",
                          NameOf(node->mName).c_str());
                return bone;
            }
            bone->position = glm::vec3(position.x, position.y, position.z);
            bone->orientation = ToQuat(rotation);
            bone->scale = glm::vec3(scaling.x, scaling.y, scaling.z);
            return bone;
        }

        // The name a node's bone is keyed by: the node's own for the first
        // node of its name, depth-first from the root, which is the one a
        // channel or a mesh bone of that name finds; for any other node of
        // that name, its name, "#" and the first number from 2 on that names
        // no node and no bone. Each node of a chain thus has a bone of its
        // own, and none is its own ancestor.
        std::string BoneKey(const aiScene* scene, const aiNode* node)
        {
            std::string name = NameOf(node->mName);
            if (FindNode(scene, name) == node)
                return name;
            NewBones::Repeat repeat = newBones->RepeatOf(name);
            std::string key;
            for (;; ++repeat.nextNumber)
            {
                key = name + "#" + std::to_string(repeat.nextNumber);
                if (FindNode(scene, key) == nullptr && newBones->Find(key) == nullptr)
                    break;
            }
            if (repeat.first)
                PostError("ModelLibrary::ProcessNode() - More than one node is named %s: channels and bones of that "
                          "name move the first; the bone of another is named %s.",
                          name.c_str(), key.c_str());
            return key;
        }

        // The bone of a node, made when missing with the bones of its
        // ancestors, ancestors first: parents are found by node, since a
        // name may repeat down a chain.
        Bone* GetNodeBone(const aiScene* scene, ModelDefinition* definition, const aiNode* node)
        {
            BRAXCORE_ASSERT(newBones != nullptr && newBones->definition == definition);
            std::vector<const aiNode*> missing;
            Bone* parent = nullptr;
            for (const aiNode* step = node; step != nullptr; step = step->mParent)
            {
                parent = newBones->OfNode(step);
                if (parent != nullptr)
                    break;
                missing.push_back(step);
            }
            for (auto step = missing.rbegin(); step != missing.rend(); ++step)
            {
                Bone* bone = NewBoneFromNode(*step);
                const std::string key = BoneKey(scene, *step);
                bone->name.Assign(key.data(), static_cast<int32_t>(key.size()));
                newBones->Add(*step, key, bone);
                if (parent != nullptr)
                    parent->AttachChild(bone);
                parent = bone;
            }
            return parent;
        }

        // The bone of the node a name finds, or null (reported by the
        // caller) when no node carries it.
        Bone* GetNamedBone(const aiScene* scene, ModelDefinition* definition, const aiString& nameInFile)
        {
            const std::string name = NameOf(nameInFile);
            Bone* bone = FindBone(definition, name);
            if (bone != nullptr)
                return bone;
            const aiNode* node = FindNode(scene, name);
            return node != nullptr ? GetNodeBone(scene, definition, node) : nullptr;
        }

        // The skeleton bone of a mesh's bone, or null (reported) when no node
        // carries its name.
        Bone* GetMeshBone(const aiScene* scene, ModelDefinition* definition, const aiBone* meshBone)
        {
            Bone* bone = GetNamedBone(scene, definition, meshBone->mName);
            if (bone == nullptr)
            {
                PostError("ModelLibrary::ProcessNode() - Bone %s names no node, skipped.",
                          NameOf(meshBone->mName).c_str());
                return nullptr;
            }
            // The last mesh to list a bone decides its offset.
            bone->offsetMatrix = OffsetMatrix(meshBone->mOffsetMatrix);
            return bone;
        }

        // A mesh's skeleton bones and the weights by which they move it,
        // found once however many nodes name the mesh: each (node, mesh) pair
        // gets its own copy of what is usable, and the file's names and its
        // unusable weights are not looked at again.
        struct MeshSkin
        {
            struct SkinBone
            {
                Bone* bone;
                glm::mat4 offsetMatrix;
                std::vector<VertexWeight> weights;
            };
            std::vector<SkinBone> bones;
        };

        // Weights the mesh's verdict found unusable are left out; it reported them.
        MeshSkin ResolveMeshSkin(const aiScene* scene, const aiMesh* mesh, ModelDefinition* definition)
        {
            MeshSkin skin;
            for (unsigned int index = 0; index < mesh->mNumBones; ++index)
            {
                const aiBone* meshBone = mesh->mBones[index];
                Bone* bone = GetMeshBone(scene, definition, meshBone);
                if (bone == nullptr)
                    continue;
                MeshSkin::SkinBone entry{bone, bone->offsetMatrix, {}};
                for (unsigned int weight = 0; weight < meshBone->mNumWeights; ++weight)
                {
                    const aiVertexWeight& pair = meshBone->mWeights[weight];
                    if (pair.mVertexId < mesh->mNumVertices && std::isfinite(pair.mWeight))
                        entry.weights.push_back(VertexWeight{pair.mVertexId, pair.mWeight});
                }
                skin.bones.push_back(std::move(entry));
            }
            return skin;
        }

        MeshBoneWeights* ImportBoneWeights(const MeshSkin& skin)
        {
            MeshBoneWeights* list = new MeshBoneWeights();
            list->Reserve(static_cast<uint32_t>(skin.bones.size()));
            for (const MeshSkin::SkinBone& skinBone : skin.bones)
            {
                // The last mesh to list a bone decides its offset, in the order
                // of the pairs, as if each pair had looked its bones up afresh.
                skinBone.bone->offsetMatrix = skinBone.offsetMatrix;
                // A bone without usable weights moves no vertex of the mesh.
                if (skinBone.weights.empty())
                    continue;
                BoneWeights* entry = new BoneWeights();
                entry->bone = skinBone.bone;
                entry->weights.Resize(static_cast<uint32_t>(skinBone.weights.size()));
                std::memcpy(entry->weights.buffer, skinBone.weights.data(),
                            sizeof(VertexWeight) * skinBone.weights.size());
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

        // Builds the meshes of the nodes it walks into the definition.
        class Builder
        {
        public:
            static constexpr bool needsTransforms = true;

            Builder(const aiScene* scene, ModelDefinition* definition)
                : scene(scene), definition(definition), verdicts(scene), skins(scene->mNumMeshes),
                  unplaced(scene->mNumMeshes)
            {
            }

            // A mesh placed where no float can say by many nodes is told of
            // once, with their number, once the walk is done.
            void ReportUnplacedMeshes() const
            {
                for (unsigned int meshIndex = 0; meshIndex < this->unplaced.size(); ++meshIndex)
                {
                    const Unplaced& entry = this->unplaced[meshIndex];
                    if (entry.pairs == 0)
                        continue;
                    const aiMesh* mesh = this->verdicts.Mesh(meshIndex);
                    if (entry.pairs == 1)
                        PostError("ModelLibrary::ProcessNode() - Mesh %s has a position or normal that is not finite "
                                  "where node %s places it, skipped.",
                                  NameOf(mesh->mName).c_str(), NameOf(entry.firstNode->mName).c_str());
                    else
                        PostError("ModelLibrary::ProcessNode() - Mesh %s has a position or normal that is not finite "
                                  "where nodes place it %llu times (first node %s), skipped there.",
                                  NameOf(mesh->mName).c_str(), static_cast<unsigned long long>(entry.pairs),
                                  NameOf(entry.firstNode->mName).c_str());
                }
            }

            // A node placed where no float can say places every mesh below it
            // there too: the whole branch goes, with one message.
            bool Node(const aiNode* node, const aiMatrix4x4& world, unsigned int)
            {
                if (IsFinite(world))
                    return true;
                PostError("ModelLibrary::ProcessNode() - Node %s has a transform that is not finite, skipped with "
                          "its meshes and the nodes below it.",
                          NameOf(node->mName).c_str());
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
                        PostError("ModelLibrary::ProcessNode() - Mesh %s is too large, skipped.",
                                  NameOf(mesh->mName).c_str());
                    else if (this->unplaced[meshIndex].pairs++ == 0)
                        this->unplaced[meshIndex].firstNode = node;
                    return;
                }
                this->definition->vertexArrays.PushBack(geometry);
                this->definition->materials.PushBack(nullptr);
                MeshBoneWeights* boneWeights = nullptr;
                if (mesh->HasBones())
                {
                    std::unique_ptr<MeshSkin>& skin = this->skins[meshIndex];
                    if (skin == nullptr)
                        skin = std::make_unique<MeshSkin>(ResolveMeshSkin(this->scene, mesh, this->definition));
                    boneWeights = ImportBoneWeights(*skin);
                }
                this->definition->meshBoneWeights.PushBack(boneWeights);
            }

        private:
            struct Unplaced
            {
                std::uint64_t pairs = 0;
                const aiNode* firstNode = nullptr;
            };

            const aiScene* scene;
            ModelDefinition* definition;
            MeshVerdicts verdicts;
            std::vector<std::unique_ptr<MeshSkin>> skins;
            std::vector<Unplaced> unplaced;
        };

        void ReportSkippedKeys(const aiNodeAnim* channel, const SkippedKeys& skipped, const char* why)
        {
            if (skipped.position + skipped.rotation + skipped.scaling == 0)
                return;
            PostError("DefinitionBuilder::CreateDefinition() - Channel %s has %u position, %u rotation and %u scaling "
                      "keys %s, skipped.",
                      NameOf(channel->mNodeName).c_str(), skipped.position, skipped.rotation, skipped.scaling, why);
        }

        // A channel, the range of its keys in the list of every channel's
        // keys, and the take (animation of the file) it belongs to.
        struct ImportedChannel
        {
            ChannelKeyMap* keyMap;
            size_t firstKey;
            size_t endKey;
            size_t take;
        };

        // The times of a take's first and last key, over all its channels.
        struct TakeSpan
        {
            double first;
            double last;
        };

        // A copy of the key of a channel at one of its ends, filed again at
        // a key frame: where a take ends, the key frames are all its own.
        void FileHeldKey(ModelDefinition* definition, ChannelKeyMap& keys, uint32_t end, double time)
        {
            uint32_t keyFrame = 0;
            const bool found = definition->animation.FindKeyFrame(time, keyFrame);
            BRAXCORE_ASSERT(found);
            TransformAnimationKey* held =
                new TransformAnimationKey(*static_cast<const TransformAnimationKey*>(keys.buffer[end]->value));
            definition->keys.PushBack(held);
            keys.Add(static_cast<int>(keyFrame), held);
        }

        // With several takes on one timeline, a channel that ends before its
        // take does, or begins after it, would leave the bone to another
        // take's channel there: its own end keys are held to its take's ends
        // instead, so that a take poses its bones by its own keys alone.
        void HoldThroughTake(ModelDefinition* definition, ChannelKeyMap& keys, const TakeSpan& take)
        {
            const double firstTime = definition->animation.keyFrames.buffer[keys.buffer[0]->key]->key;
            const double lastTime = definition->animation.keyFrames.buffer[keys.buffer[keys.count - 1]->key]->key;
            if (take.last > lastTime)
                FileHeldKey(definition, keys, keys.count - 1, take.last);
            if (take.first < firstTime)
                FileHeldKey(definition, keys, 0, take.first);
        }

        // Where the takes so far reach: their latest key, and whether a take
        // of one instant stands there, whose key frame no later key may share.
        struct Reach
        {
            double last = -INFINITY;
            bool instant = false;
        };

        // Laid end to end, a take begins where the take before it lasted to:
        // where an earlier take's keys run past its duration, where a
        // duration is negative, or where the take's own keys begin before 0,
        // it would begin among the keys of the takes before it, and played
        // alone or held at their ends, each would show the other's keys. It
        // moves later, and the takes after it with it, until its first key
        // lies at their latest key. A take of one instant is a pose to be
        // shown on its own: it moves just past that key, and the takes after
        // it begin just past it, each by the least step a double takes.
        // Nothing moves where a key would reach infinity. The take's reach
        // then counts for the takes after it.
        void PlaceAfterTakesBefore(std::vector<MergedKey>& keys, size_t takeFirstKey, Reach& reach, TakeSpan& span,
                                   double& offset)
        {
            const bool instant = span.first == span.last;
            const double earliest = instant || reach.instant ? std::nextafter(reach.last, INFINITY) : reach.last;
            const double shift = earliest - span.first;
            if (span.first < earliest && std::isfinite(shift) && std::isfinite(span.last + shift))
            {
                span = TakeSpan{INFINITY, -INFINITY};
                for (size_t index = takeFirstKey; index < keys.size(); ++index)
                {
                    // Rounded, a key could land a hair before where the take must begin.
                    double& time = keys[index].time;
                    time = std::max(earliest, time + shift);
                    span.first = std::min(span.first, time);
                    span.last = std::max(span.last, time);
                }
                if (std::isfinite(offset + shift))
                    offset += shift;
            }
            const double next = std::nextafter(span.first, INFINITY);
            if (instant && offset <= span.first && std::isfinite(next))
                offset = next;
            if (span.last >= reach.last)
                reach = Reach{span.last, instant};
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
                {
                    const aiNodeAnim* channel = animation->mChannels[channelIndex];
                    keyCount += std::max({channel->mNumPositionKeys, channel->mNumRotationKeys, channel->mNumScalingKeys});
                }
            }
            std::vector<ImportedChannel> imported;
            std::vector<BraxCore::MapItem<ChannelKeyMap*, Bone*>> channelBones;
            std::vector<MergedKey> keys;
            imported.reserve(channelCount);
            channelBones.reserve(channelCount);
            keys.reserve(keyCount);
            std::vector<TakeSpan> takes;
            double offset = 0.0;
            Reach reach;
            for (unsigned int animationIndex = 0; animationIndex < scene->mNumAnimations; ++animationIndex)
            {
                const size_t takeFirstKey = keys.size();
                const aiAnimation* animation = scene->mAnimations[animationIndex];
                // Key times count ticks: seconds are ticks / ticks per second
                // (this importer counts COLLADA times in milliseconds), or the
                // ticks themselves when the file gives no rate.
                const double ticksPerSecond = animation->mTicksPerSecond > 0.0 ? animation->mTicksPerSecond : 1.0;
                for (unsigned int channelIndex = 0; channelIndex < animation->mNumChannels; ++channelIndex)
                {
                    const aiNodeAnim* channel = animation->mChannels[channelIndex];
                    Bone* bone = GetNamedBone(scene, definition, channel->mNodeName);
                    if (bone == nullptr)
                    {
                        PostError("DefinitionBuilder::CreateDefinition() - Channel %s names no node, skipped.",
                                  NameOf(channel->mNodeName).c_str());
                        continue;
                    }

                    // A list without a usable key leaves its property as the node has it.
                    const MergedKey rest{0.0, bone->position, bone->orientation, bone->scale};
                    ChannelKeySkips skipped;
                    const size_t firstKey = keys.size();
                    MergeChannelKeys(*channel, offset, ticksPerSecond, rest, keys, skipped);
                    ReportSkippedKeys(channel, skipped.timeless, "without a time");
                    ReportSkippedKeys(channel, skipped.unbounded, "with a value that is not finite or a rotation of no length");
                    // A channel without a key never poses its bone, so it is
                    // not kept: a file of many empty channels would otherwise
                    // cost each model far more than its own bytes.
                    if (keys.size() == firstKey)
                        continue;
                    ImportedChannel entry{new ChannelKeyMap(), firstKey, keys.size(), takes.size()};
                    definition->animation.channelKeyMaps.PushBack(entry.keyMap);
                    channelBones.push_back({entry.keyMap, bone});
                    imported.push_back(entry);
                }
                offset += animation->mDuration / ticksPerSecond;
                if (keys.size() == takeFirstKey)
                    continue;  // a take without a kept channel poses nothing
                TakeSpan span{keys[takeFirstKey].time, keys[takeFirstKey].time};
                for (size_t index = takeFirstKey; index < keys.size(); ++index)
                {
                    span.first = std::min(span.first, keys[index].time);
                    span.last = std::max(span.last, keys[index].time);
                }
                PlaceAfterTakesBefore(keys, takeFirstKey, reach, span, offset);
                takes.push_back(span);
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
                    const MergedKey& key = keys[index];
                    uint32_t keyFrame = 0;
                    const bool found = definition->animation.FindKeyFrame(key.time, keyFrame);
                    BRAXCORE_ASSERT(found);
                    TransformAnimationKey* transform = new TransformAnimationKey();
                    transform->position = key.position;
                    transform->rotation = key.rotation;
                    transform->scale = key.scale;
                    definition->keys.PushBack(transform);
                    filed.push_back({static_cast<int>(keyFrame), transform});
                }
                entry.keyMap->AddAll(filed.data(), static_cast<uint32_t>(filed.size()));
                // A file of one take has no other take's channels to keep out.
                if (takes.size() > 1)
                    HoldThroughTake(definition, *entry.keyMap, takes[entry.take]);
            }
        }
    }

    namespace
    {
        // The node index and the new bones of one scene's import into one
        // definition, for as long as it runs; the bones go into the
        // definition at its end.
        class ImportScope
        {
        public:
            ImportScope(const aiScene* scene, ModelDefinition* definition) : index(scene->mRootNode), bones(definition)
            {
                indexedScene = scene;
                sceneIndex = &this->index;
                newBones = &this->bones;
            }
            ~ImportScope()
            {
                this->bones.MoveToDefinition();
                indexedScene = nullptr;
                sceneIndex = nullptr;
                newBones = nullptr;
            }
            ImportScope(const ImportScope&) = delete;
            ImportScope& operator=(const ImportScope&) = delete;

            static bool Active(const aiScene* scene, const ModelDefinition* definition)
            {
                return indexedScene == scene && newBones != nullptr && newBones->definition == definition;
            }

        private:
            const NodeIndex index;
            NewBones bones;
        };
    }

    ModelDefinition* DefinitionBuilder::CreateDefinition(const aiScene* scene)
    {
        if (scene == nullptr || scene->mRootNode == nullptr)
            return nullptr;
        ModelDefinition* definition = new ModelDefinition();
        {
            const ImportScope scope(scene, definition);
            ProcessNode(scene, scene->mRootNode, aiMatrix4x4(), definition);
            ImportAnimations(scene, definition);
        }
        return definition;
    }

    void DefinitionBuilder::ProcessNode(const aiScene* scene, const aiNode* node, const aiMatrix4x4& parentTransform,
                                   ModelDefinition* definition)
    {
        // Called alone, it makes the bones of its meshes as the whole import would.
        std::unique_ptr<ImportScope> scope;
        if (!ImportScope::Active(scene, definition))
            scope.reset(new ImportScope(scene, definition));
        Builder builder(scene, definition);
        WalkNodes(node, parentTransform, builder);
        builder.ReportUnplacedMeshes();
    }
}
