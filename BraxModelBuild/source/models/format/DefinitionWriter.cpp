/*
 * Appends a model definition, with its build messages, to a byte vector and leaves whatever the
 * vector already held in front. Write lays down the magic, version and messages, then a flag, and
 * when a definition is present it writes the bones, each mesh with its bone weights, and the
 * animation. All of it goes through one ByteWriter, which copies numbers as they lie in memory.
 * WriteBones fills a map from each bone to its position in the written order, and the weight and
 * animation writers turn bone pointers into those positions, so the bones must be written before
 * anything that refers to them.
 */
#include "DefinitionFormat.h"

#include "FormatLayout.h"

#include <BraxCore/Assert.h>
#include <BraxEngine/Bone.h>
#include <BraxEngine/VertexArray.h>

#include <cstring>
#include <unordered_map>
#include <unordered_set>

namespace BraxEngine
{
    namespace DefinitionFormat
    {
        namespace
        {
            // Appends raw bytes to the caller's vector, which it holds by reference, so the vector
            // must outlive it. Numbers go in host order, which the layout header requires to be
            // little-endian.
            class ByteWriter
            {
            public:
                explicit ByteWriter(std::vector<char>& out) : out(out) {}

                void U32(uint32_t value) { Bytes(&value, sizeof(value)); }
                void F32(float value) { Bytes(&value, sizeof(value)); }
                void F64(double value) { Bytes(&value, sizeof(value)); }
                void Floats(const float* values, size_t count) { Bytes(values, sizeof(float) * count); }

                // Ten floats: position, then the rotation copied member by member so the output
                // holds x, y, z, w whatever order the quaternion keeps in memory, then scale.
                void Transform(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale)
                {
                    Floats(&position[0], 3);
                    const float quaternion[4] = {rotation.x, rotation.y, rotation.z, rotation.w};
                    Floats(quaternion, 4);
                    Floats(&scale[0], 3);
                }

                // A length, the bytes, and zeros up to the next 4-byte unit.
                void Text(const char* text, size_t length)
                {
                    BRAXCORE_ASSERT(length <= UINT32_MAX);
                    U32(static_cast<uint32_t>(length));
                    Bytes(text, length);
                    static const char zeros[3] = {};
                    // A text of 5 bytes gets 3 zeros and one of 8 gets none. Every other field is
                    // 4 or 8 bytes, so each field stays at a multiple of 4 bytes past where Write
                    // began.
                    Bytes(zeros, PaddingAfter(length));
                }

                void Bytes(const void* bytes, size_t size)
                {
                    // With a size of zero nothing is read, so a null pointer is harmless here,
                    // such as the one a vertex array keeps when it has no indices.
                    if (size > 0)
                        this->out.insert(this->out.end(), static_cast<const char*>(bytes),
                                         static_cast<const char*>(bytes) + size);
                }

            private:
                std::vector<char>& out;
            };

            // The bones, parents first: each bone's subtree follows it with its
            // children in their own order, so attaching them in this order lists
            // every bone's children as before.
            std::vector<const Bone*> ParentsFirst(const BraxCore::Dictionary<Bone*>& bones,
                                                  std::unordered_map<const Bone*, uint32_t>& places)
            {
                // places records each bone's dictionary position; if the same bone is listed twice
                // it keeps its first position, because emplace does not overwrite.
                places.reserve(bones.count);
                for (uint32_t place = 0; place < bones.count; ++place)
                    places.emplace(bones.buffer[place]->value, place);
                std::vector<const Bone*> order;
                order.reserve(bones.count);
                std::unordered_set<const Bone*> written;
                std::vector<const Bone*> pending;
                // Depth-first walk with an explicit stack, so a deep chain needs no recursion. The
                // written set skips a bone that is reached again, whether through a duplicate
                // entry, a ring or a later walk.
                auto walk = [&](const Bone* root) {
                    pending.push_back(root);
                    while (!pending.empty())
                    {
                        const Bone* bone = pending.back();
                        pending.pop_back();
                        if (!written.insert(bone).second)
                            continue;
                        order.push_back(bone);
                        // Children are pushed last to first so they pop in their own order: with
                        // children B then C, C is pushed first, and B with its whole subtree is
                        // listed before C. A child is followed only if its parent pointer points
                        // back here and it is in the dictionary.
                        for (uint32_t child = bone->children.count; child-- > 0;)
                        {
                            const Bone* next = bone->children.buffer[child];
                            if (next->parent == bone && places.count(next) != 0)
                                pending.push_back(next);
                        }
                    }
                };
                // Every bone whose parent is null or outside the dictionary starts a walk, in
                // dictionary order.
                for (uint32_t place = 0; place < bones.count; ++place)
                {
                    const Bone* bone = bones.buffer[place]->value;
                    if (bone->parent == nullptr || places.count(bone->parent) == 0)
                        walk(bone);
                }
                // Only bones whose parents form a ring are left; each goes as a root.
                for (uint32_t place = 0; place < bones.count; ++place)
                    walk(bones.buffer[place]->value);
                return order;
            }

            // Writes the bone count, then one record per bone in parent-first order, and fills
            // indices with each bone's position in that order for the weight and animation
            // writers.
            void WriteBones(ByteWriter& writer, const BraxCore::Dictionary<Bone*>& bones,
                            std::unordered_map<const Bone*, uint32_t>& indices)
            {
                std::unordered_map<const Bone*, uint32_t> places;
                const std::vector<const Bone*> order = ParentsFirst(bones, places);
                indices.reserve(order.size());
                writer.U32(static_cast<uint32_t>(order.size()));
                for (const Bone* bone : order)
                {
                    // The parent is looked up before the bone itself is entered. A root, a bone
                    // that is its own parent, or the first bone of a ring whose parent is not yet
                    // written therefore gets noParent. Any other parent was written earlier and
                    // has its index.
                    auto parent = bone->parent != nullptr ? indices.find(bone->parent) : indices.end();
                    writer.U32(parent != indices.end() ? parent->second : noParent);
                    // The dictionary position is written alongside the new order, and the name is
                    // read from that same dictionary entry.
                    const uint32_t place = places[bone];
                    indices.emplace(bone, static_cast<uint32_t>(indices.size()));
                    writer.U32(place);
                    // The dictionary's key is the bone's name, to its last byte.
                    const BraxCore::DictionaryItem<Bone*>* item = bones.buffer[place];
                    writer.Text(item->key, item->keySizeInBytes >= 0 ? static_cast<size_t>(item->keySizeInBytes)
                                                                     : std::strlen(item->key));
                    // Pose, then 16 floats for each matrix taken from its first element: 12 + name
                    // + 168 bytes in all, the sizes the layout header counts.
                    writer.Transform(bone->position, bone->orientation, bone->scale);
                    writer.Floats(&bone->offsetMatrix[0][0], 16);
                    writer.Floats(&bone->skinningMatrix[0][0], 16);
                }
            }

            // Writes usage, the format's entry count halved followed by every entry, the vertex
            // and index counts, then the vertex floats and the 32-bit indices as stored. A format
            // with 10 entries writes 5 and then all 10 entries; 4 vertices of 8 floats write 32
            // floats.
            void WriteVertexArray(ByteWriter& writer, const VertexArray* geometry)
            {
                writer.U32(static_cast<uint32_t>(geometry->usage));
                const VertexFormat& format = geometry->format;
                writer.U32(static_cast<uint32_t>(format.count / 2));
                for (int entry = 0; entry < format.count; ++entry)
                    writer.U32(static_cast<uint32_t>(format.attributes[entry]));
                writer.U32(geometry->vertexCount);
                writer.U32(geometry->indexCount);
                writer.Floats(geometry->vertices,
                              static_cast<size_t>(geometry->vertexCount) * static_cast<size_t>(format.GetSize()));
                writer.Bytes(geometry->indices, sizeof(uint32_t) * static_cast<size_t>(geometry->indexCount));
            }

            void WriteBoneWeights(ByteWriter& writer, const MeshBoneWeights* boneWeights,
                                  const std::unordered_map<const Bone*, uint32_t>& indices)
            {
                // Writes a flag for whether the mesh has weights; if it does, each entry passing
                // the test below goes out as a bone index, a weight count and (vertex index,
                // weight) pairs.
                writer.U32(boneWeights != nullptr ? 1 : 0);
                if (boneWeights == nullptr)
                    return;
                // An entry for a bone the definition does not hold, or without
                // weights, moves nothing in any model, so it is left out.
                auto written = [&indices](const BoneWeights* entry) {
                    return entry->weights.count > 0 && indices.count(entry->bone) != 0;
                };
                // A first pass counts the entries so the count can come before them; both passes
                // use the same test, so the count matches what follows.
                uint32_t entries = 0;
                for (uint32_t index = 0; index < boneWeights->count; ++index)
                    entries += written(boneWeights->buffer[index]) ? 1 : 0;
                writer.U32(entries);
                for (uint32_t index = 0; index < boneWeights->count; ++index)
                {
                    const BoneWeights* entry = boneWeights->buffer[index];
                    if (!written(entry))
                        continue;
                    // The test already guaranteed the bone is in indices, so find never returns
                    // end here.
                    auto bone = indices.find(entry->bone);
                    writer.U32(bone->second);
                    writer.U32(entry->weights.count);
                    for (uint32_t weight = 0; weight < entry->weights.count; ++weight)
                    {
                        writer.U32(entry->weights.buffer[weight].vertexIndex);
                        writer.F32(entry->weights.buffer[weight].weight);
                    }
                }
            }

            // A channel without a bone of the definition, and a key that moves
            // no bone, are what a model's copy of the animation leaves out too;
            // a channel without a key poses nothing, and is left out as well.
            void WriteAnimation(ByteWriter& writer, const ModelDefinition& definition,
                                const std::unordered_map<const Bone*, uint32_t>& indices)
            {
                const Animation& animation = definition.animation;
                // Every key-frame time goes out as a double, whether or not any channel keys it.
                writer.U32(animation.keyFrames.count);
                for (uint32_t frame = 0; frame < animation.keyFrames.count; ++frame)
                    writer.F64(animation.keyFrames.buffer[frame]->key);

                // A kept channel with its written bone index and its number of transform keys,
                // gathered first so the channel count and each key count can precede the data.
                struct Channel
                {
                    const ChannelKeyMap* keys;
                    uint32_t bone;
                    uint32_t transforms;
                };
                std::vector<Channel> channels;
                channels.reserve(animation.channelKeyMaps.count);
                for (uint32_t index = 0; index < animation.channelKeyMaps.count; ++index)
                {
                    const ChannelKeyMap* keys = animation.channelKeyMaps.buffer[index];
                    // definition.channels maps each key map to its bone; a key map it does not
                    // list, or whose bone was not written, is skipped.
                    const BraxCore::SearchResult found = definition.channels.Find(const_cast<ChannelKeyMap*>(keys));
                    if (!found.exists)
                        continue;
                    auto bone = indices.find(definition.channels.buffer[found.index]->value);
                    if (bone == indices.end())
                        continue;
                    uint32_t transforms = 0;
                    // Only TransformAnimationKey keys are counted; other kinds are skipped again
                    // when the keys are written, so the count matches.
                    for (uint32_t key = 0; key < keys->count; ++key)
                        transforms += dynamic_cast<const TransformAnimationKey*>(keys->buffer[key]->value) != nullptr;
                    if (transforms > 0)
                        channels.push_back({keys, bone->second, transforms});
                }
                writer.U32(static_cast<uint32_t>(channels.size()));
                for (const Channel& channel : channels)
                {
                    writer.U32(channel.bone);
                    writer.U32(channel.transforms);
                    for (uint32_t key = 0; key < channel.keys->count; ++key)
                    {
                        const BraxCore::MapItem<int, AnimationKey*>* item = channel.keys->buffer[key];
                        const auto* transform = dynamic_cast<const TransformAnimationKey*>(item->value);
                        if (transform == nullptr)
                            continue;
                        // The key map's integer key goes out as 32 unsigned bits, ahead of the
                        // transform.
                        writer.U32(static_cast<uint32_t>(item->key));
                        writer.Transform(transform->position, transform->rotation, transform->scale);
                    }
                }
            }
        }

        // Writes magic, version and the messages, then a flag for whether a definition follows;
        // the messages are written even when there is no definition.
        void Write(const ModelDefinition* definition, const std::vector<std::string>& messages,
                   std::vector<char>& out)
        {
            ByteWriter writer(out);
            writer.Bytes(magic, sizeof(magic));
            writer.U32(version);
            writer.U32(static_cast<uint32_t>(messages.size()));
            for (const std::string& message : messages)
                writer.Text(message.data(), message.size());
            writer.U32(definition != nullptr ? 1 : 0);
            if (definition == nullptr)
                return;

            std::unordered_map<const Bone*, uint32_t> indices;
            // Bones first: the weights and the animation look bones up in indices, which this call
            // fills.
            WriteBones(writer, definition->bones, indices);
            writer.U32(definition->vertexArrays.count);
            for (uint32_t mesh = 0; mesh < definition->vertexArrays.count; ++mesh)
            {
                const VertexArray* geometry = definition->vertexArrays.buffer[mesh];
                BRAXCORE_ASSERT(geometry != nullptr);
                WriteVertexArray(writer, geometry);
                // Weights are paired with meshes by position; a mesh past the end of the weight
                // list is written as having none.
                WriteBoneWeights(writer,
                                 mesh < definition->meshBoneWeights.count ? definition->meshBoneWeights.buffer[mesh]
                                                                          : nullptr,
                                 indices);
            }
            WriteAnimation(writer, *definition, indices);
        }
    }
}
