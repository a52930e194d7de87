/*
 * Reads the flat bytes that Write produces back into a ModelDefinition and its build messages, and
 * refuses anything Write would not have written. Read runs an AnswerReader over a ByteReader. Its
 * Read method takes the parts in the order they are laid out: header, messages, the definition
 * mark, then bones, meshes, key frames and channels. Later parts use tables that earlier parts
 * filled: the bone table serves both weights and channels, and the key-frame count and keyed flags
 * serve channels. Every object is handed to the definition, or held by a unique_ptr, as soon as it
 * is made, so a failure anywhere only has to drop the local answer. At and Where record which part
 * is being read, so that the first failure's message can name it.
 */
#include "DefinitionFormat.h"

#include "ByteReader.h"
#include "FormatLayout.h"
#include "models/FiniteNumbers.h"
#include "models/FormatText.h"
#include "models/ImportedNames.h"

#include <BraxEngine/Bone.h>
#include <BraxEngine/VertexArray.h>

#include <algorithm>
#include <cstring>

namespace BraxEngine
{
    namespace DefinitionFormat
    {
        namespace
        {
            // The floats of a transform as the writer lays them out.
            void SetTransform(const float* values, glm::vec3& position, glm::quat& rotation, glm::vec3& scale)
            {
                // The writer's layout is position at floats 0 to 2, rotation at 3 to 6 and scale
                // at 7 to 9, ten floats in all.
                std::memcpy(&position[0], values, sizeof(float) * 3);
                // The bytes hold x, y, z, w, but glm::quat's constructor takes w first, so values
                // 6, 3, 4 and 5 give w, x, y and z.
                rotation = glm::quat(values[6], values[3], values[4], values[5]);
                std::memcpy(&scale[0], values + 7, sizeof(float) * 3);
            }

            // Reads one answer into a definition that owns everything made so
            // far, so that giving up anywhere leaves nothing behind.
            class AnswerReader
            {
            public:
                // The reader only views the bytes, which must outlive it; names and messages are
                // taken as pointers into them while they are read.
                AnswerReader(const char* bytes, size_t size) : in(bytes, size) {}

                // Each step returns false at the first problem, with problem set, and the caller
                // then drops whatever was built.
                bool Read(Answer& answer)
                {
                    uint32_t hasDefinition = 0;
                    if (!Header() || !Messages(answer.messages))
                        return false;
                    At("the mark of a definition");
                    if (!Number(hasDefinition))
                        return false;
                    // Only 0 and 1 are written, so any other mark is refused rather than taken as
                    // true.
                    if (hasDefinition > 1)
                        return Fail(FormatText("it says %u for whether a definition follows.", hasDefinition));
                    if (hasDefinition == 1)
                    {
                        // The answer owns the definition before any part of it is read, so
                        // everything hung on it is freed with the answer on failure;
                        // this->definition is only a view of it.
                        answer.definition.reset(new ModelDefinition());
                        this->definition = answer.definition.get();
                        // The order matters: weights and channels name bones through the table
                        // that Bones fills, and channels name the key frames that KeyFrames read.
                        if (!Bones() || !Meshes() || !KeyFrames() || !Channels())
                            return false;
                    }
                    // Write appends nothing after the last part, so leftover bytes, even zeros,
                    // mean the buffer is not one answer.
                    if (this->in.Left() > 0)
                        return Fail(FormatText("%zu bytes follow its end.", this->in.Left()));
                    return true;
                }

                // Set by Fail, and it holds only the first failure's text, since every step stops
                // there.
                std::string problem;

            private:
                // Always returns false, so a check can end with return Fail(...).
                bool Fail(std::string text)
                {
                    this->problem = std::move(text);
                    return false;
                }

                // Where the reader is, for its messages: set at each record,
                // formatted only when something is wrong.
                void At(const char* record, uint32_t index = noIndex)
                {
                    this->record = record;
                    this->recordIndex = index;
                }

                std::string Where() const
                {
                    // With an index, At("mesh", 3) gives "mesh 3"; without one, the record's text
                    // stands alone.
                    return this->recordIndex == noIndex ? std::string(this->record)
                                                        : FormatText("%s %u", this->record, this->recordIndex);
                }

                // Used wherever bytes run out, so the message says which record was cut short.
                bool Ended() { return Fail("it ends within " + Where() + "."); }

                // Ended runs only when U32 fails; it sets the message and returns false.
                bool Number(uint32_t& value) { return this->in.U32(value) || Ended(); }

                // A count whose records, at least leastBytes each, fit in the bytes left.
                bool Count(const char* what, size_t leastBytes, uint32_t& count)
                {
                    if (!Number(count))
                        return false;
                    // Dividing the bytes left by leastBytes cannot overflow, where multiplying
                    // count by it could. For example, 40 bytes left at 8 bytes per record allow at
                    // most 5, so a count of 6 is refused before anything is reserved.
                    if (count > this->in.Left() / leastBytes)
                        return Fail(FormatText("it counts %u %s, more than its remaining %zu bytes can hold.", count,
                                               what, this->in.Left()));
                    return true;
                }

                bool Floats(float* values, size_t count)
                {
                    bool finite;
                    if (this->in.Floats(values, count, finite))
                        return true;
                    // ByteReader leaves finite true when the bytes ran out, and sets it false only
                    // after a full copy that holds a non-finite value; that choice picks the
                    // message.
                    return finite ? Ended() : Fail(Where() + " has a number that is not finite.");
                }

                // A length, that many bytes and their padding.
                bool Text(const char*& text, uint32_t& length)
                {
                    if (!Number(length))
                        return false;
                    // Take returns null, and does not move, when fewer than length bytes remain.
                    text = this->in.Take(length);
                    // The padding is taken only once the text was, so a shortfall in either one
                    // gives a single Ended.
                    const char* padding = text != nullptr ? this->in.Take(PaddingAfter(length)) : nullptr;
                    if (padding == nullptr)
                        return Ended();
                    // Write pads with zeros, so nonzero padding is refused, which keeps one byte
                    // form per answer.
                    for (size_t index = 0; index < PaddingAfter(length); ++index)
                    {
                        if (padding[index] != 0)
                            return Fail(Where() + " is padded with bytes that are not zero.");
                    }
                    return true;
                }

                bool Header()
                {
                    // Copy and U32 are called on the ByteReader directly, so running short here
                    // reports Ended within "its header".
                    char start[sizeof(magic)];
                    uint32_t found = 0;
                    At("its header");
                    if (!this->in.Copy(start, sizeof(start)) || !this->in.U32(found))
                        return Ended();
                    // The magic is checked before the version, so a buffer of another kind gets
                    // the plainer message.
                    if (std::memcmp(start, magic, sizeof(magic)) != 0)
                        return Fail("it does not start as a definition does.");
                    if (found != version)
                        return Fail(FormatText("it is of version %u, not %u.", found, version));
                    return true;
                }

                bool Messages(std::vector<std::string>& messages)
                {
                    uint32_t count = 0;
                    At("the count of messages");
                    if (!Count("messages", leastMessageBytes, count))
                        return false;
                    // Count only ties the number to the bytes left. This further caps it at what a
                    // build sends: keptMessages, plus the one line that counts the rest.
                    if (count > mostMessages)
                        return Fail(FormatText("it counts %u messages, more than the %u a build sends.", count,
                                               mostMessages));
                    // By now count is held both to the bytes and to mostMessages, so this
                    // reservation is bounded by the input.
                    messages.reserve(count);
                    for (uint32_t index = 0; index < count; ++index)
                    {
                        const char* text = nullptr;
                        uint32_t length = 0;
                        At("message", index);
                        if (!Text(text, length))
                            return false;
                        // Exactly length bytes are copied into the string; the padding is not part
                        // of it.
                        messages.emplace_back(text, length);
                    }
                    return true;
                }

                struct ReadBone
                {
                    std::unique_ptr<Bone> bone;
                    const char* name;
                    uint32_t nameLength;
                };

                // The bones come as the writer walks them: each root after
                // the roots before it in name order, each followed by its
                // branch, so that one definition has one answer. branch holds
                // the bone before this one and its ancestors.
                bool OneBone(uint32_t index, std::vector<ReadBone>& bones, std::vector<uint32_t>& byPlace,
                             std::vector<uint32_t>& branch, uint32_t& lastRootPlace)
                {
                    // Every failure below is reported as within this bone.
                    At("bone", index);
                    uint32_t parent = 0, place = 0;
                    if (!Number(parent) || !Number(place))
                        return false;
                    // A parent must come earlier, so the links can only form a forest, and
                    // bones[parent] already exists when the bone is attached below.
                    if (parent != noParent && parent >= index)
                        return Fail(FormatText("bone %u names bone %u as its parent, which does not come before it.",
                                               index, parent));
                    // byPlace starts as noParent everywhere, meaning free. A place past the count,
                    // or one already taken, is refused, so after count bones every place holds
                    // exactly one bone.
                    if (place >= byPlace.size() || byPlace[place] != noParent)
                        return Fail(FormatText("bone %u takes place %u in the name order of %zu bones, which is "
                                               "past them or taken.",
                                               index, place, byPlace.size()));
                    byPlace[place] = index;
                    if (parent == noParent)
                    {
                        // Roots must come in rising place, that is, in name order. For example,
                        // roots at places 2 and then 0 are refused.
                        if (lastRootPlace != noParent && place < lastRootPlace)
                            return Fail(FormatText("bone %u is a root that comes after a root of a later name.", index));
                        lastRootPlace = place;
                        // A root closes every branch open before it, so no later bone can take a
                        // parent from an earlier root's tree.
                        branch.clear();
                    }
                    else
                    {
                        // The parent must lie on the path from the current root to the previous
                        // bone. For example, after bone 0 (a root), bone 1 under 0 and bone 2
                        // under 1, branch is 0, 1, 2. Bone 3 under 0 pops it back to 0 and makes
                        // it 0, 3. A bone 4 under 2 would then empty it and be refused.
                        while (!branch.empty() && branch.back() != parent)
                            branch.pop_back();
                        if (branch.empty())
                            return Fail(FormatText("bone %u comes after the branch of its parent, bone %u, ended.",
                                                   index, parent));
                    }
                    branch.push_back(index);
                    // branch holds the chain from the root down to this bone, so its size is this
                    // bone's depth.
                    if (branch.size() > deepestChain)
                        return Fail("a chain of bones is deeper than the engine follows.");
                    // The unique_ptr owns the bone until Bones hands all of them to the
                    // dictionary; a failure before then frees, with the vector, every bone made so
                    // far.
                    ReadBone read{std::unique_ptr<BraxEngine::Bone>(new BraxEngine::Bone()), nullptr, 0};
                    if (!Text(read.name, read.nameLength))
                        return false;
                    // The length is later cast to int32_t for the name and for the dictionary
                    // item, so a larger one is refused first.
                    if (read.nameLength > static_cast<uint32_t>(INT32_MAX))
                        return Fail(FormatText("bone %u has a name of %u bytes.", index, read.nameLength));
                    // Only the form the import gives every name: the order
                    // check below compares names by their bytes, which is the
                    // dictionary's order for that form alone.
                    if (!IsWellFormedName(read.name, read.nameLength))
                        return Fail(FormatText("bone %u has a name that is not well-formed UTF-8 or holds a NUL.",
                                               index));
                    // The log quotes names as they are: one the import never
                    // gives could pass there for another.
                    if (!IsNameForm(read.name, read.nameLength))
                        return Fail(FormatText("bone %u has a name that is not in the form the import gives names.",
                                               index));
                    BraxEngine::Bone& bone = *read.bone;
                    float values[boneFloats];
                    // One read covers the transform and both matrices, and a non-finite number
                    // anywhere in it refuses the bone.
                    if (!Floats(values, boneFloats))
                        return false;
                    SetTransform(values, bone.position, bone.orientation, bone.scale);
                    // glm stores its matrices column by column, which matches the 16 column-major
                    // floats of the format.
                    std::memcpy(&bone.offsetMatrix[0][0], values + transformFloats, sizeof(float) * 16);
                    std::memcpy(&bone.skinningMatrix[0][0], values + transformFloats + 16, sizeof(float) * 16);
                    // The check on the name's length above keeps this cast in range.
                    bone.name.Assign(read.name, static_cast<int32_t>(read.nameLength));
                    if (parent != noParent)
                        bones[parent].bone->AttachChild(&bone);
                    // bones is kept in answer order, so entry i is bone i, and the table built
                    // later keeps that numbering.
                    bones.push_back(std::move(read));
                    return true;
                }

                // The bones go into the dictionary at once, in their name
                // order, checked here: each name is compared with the next one
                // only, and once.
                bool Bones()
                {
                    uint32_t count = 0;
                    At("the count of bones");
                    // Count holds the number of bones to the bytes left, so the reserve and
                    // byPlace below grow only with the input.
                    if (!Count("bones", leastBoneBytes, count))
                        return false;
                    std::vector<ReadBone> bones;
                    bones.reserve(count);
                    // noParent also marks a place that no bone has taken yet.
                    std::vector<uint32_t> byPlace(count, noParent);
                    std::vector<uint32_t> branch;
                    uint32_t lastRootPlace = noParent;
                    for (uint32_t index = 0; index < count; ++index)
                    {
                        if (!OneBone(index, bones, byPlace, branch, lastRootPlace))
                            return false;
                    }
                    // Every place is filled, since each bone took a distinct place below count;
                    // the items are laid out in place order.
                    std::vector<BraxCore::DictionaryItem<BraxEngine::Bone*>> items(count);
                    for (uint32_t place = 0; place < count; ++place)
                    {
                        const ReadBone& read = bones[byPlace[place]];
                        items[place] = {read.name, static_cast<int32_t>(read.nameLength), read.bone.get()};
                        if (place == 0)
                            continue;
                        const ReadBone& before = bones[byPlace[place - 1]];
                        // Requiring each neighbouring pair to rise strictly proves the whole list
                        // sorted and free of duplicates in count - 1 comparisons, which is what
                        // AddAllSorted expects.
                        const int order = CompareNames(before.name, before.nameLength, read.name, read.nameLength);
                        if (order == 0)
                            return Fail(FormatText("bones %u and %u have one name.", byPlace[place - 1], byPlace[place]));
                        if (order > 0)
                            return Fail(FormatText("bone %u takes place %u in the name order, but its name sorts "
                                                   "before that of bone %u at place %u.",
                                                   byPlace[place], place, byPlace[place - 1], place - 1));
                    }
                    // The dictionary holds the bones from here on. The unique_ptrs are released
                    // only after this, so no bone is ever owned twice or by nothing.
                    this->definition->bones.AddAllSorted(items.data(), count);
                    this->table.reserve(count);
                    // The table keeps answer order, which is the numbering that bone weights and
                    // channels index into.
                    for (ReadBone& read : bones)
                        this->table.push_back(read.bone.release());
                    return true;
                }

                // The build lays every vertex out one way, and the engine's
                // mending of tangent frames takes three floats at each of the
                // normal, the tangent and the bitangent: any other layout
                // would have it read and write past a vertex.
                bool Format(uint32_t mesh)
                {
                    const VertexFormat& built = VertexFormat::P3T2N3T3B3;
                    // attributes holds each attribute and its component count side by side, so
                    // count / 2 is the number of pairs.
                    const uint32_t builtPairs = static_cast<uint32_t>(built.count / 2);
                    uint32_t pairs = 0;
                    if (!Number(pairs))
                        return false;
                    if (pairs != builtPairs)
                        return Fail(FormatText("mesh %u has a vertex format of %u attributes, not %u.", mesh, pairs,
                                               builtPairs));
                    for (uint32_t pair = 0; pair < pairs; ++pair)
                    {
                        uint32_t attribute = 0, components = 0;
                        if (!Number(attribute) || !Number(components))
                            return false;
                        // Each pair must match the built layout at the same place, not merely
                        // appear somewhere in it.
                        const int builtAttribute = built.attributes[2 * pair];
                        const int builtComponents = built.attributes[2 * pair + 1];
                        if (attribute != static_cast<uint32_t>(builtAttribute) ||
                            components != static_cast<uint32_t>(builtComponents))
                            return Fail(FormatText("mesh %u has attribute %u of %u components at place %u of its "
                                                   "vertex format, not attribute %d of %d.",
                                                   mesh, attribute, components, pair, builtAttribute,
                                                   builtComponents));
                    }
                    return true;
                }

                bool Geometry(uint32_t mesh)
                {
                    At("mesh", mesh);
                    // The build makes every mesh static: the models of a
                    // definition draw its arrays unchanged.
                    uint32_t usage = 0;
                    if (!Number(usage))
                        return false;
                    // Only usage 0 is ever written.
                    if (usage != 0)
                        return Fail(FormatText("mesh %u has usage %u, not 0.", mesh, usage));
                    if (!Format(mesh))
                        return false;
                    const VertexFormat& format = VertexFormat::P3T2N3T3B3;
                    uint32_t vertexCount = 0, indexCount = 0;
                    if (!Number(vertexCount) || !Number(indexCount))
                        return false;
                    // The import makes no mesh that draws nothing, and many
                    // would cost far more than their bytes.
                    if (indexCount == 0)
                        return Fail(FormatText("mesh %u has no triangle.", mesh));
                    // For example, 7 indices make two triangles and one stray index, and are
                    // refused.
                    if (indexCount % 3 != 0)
                        return Fail(FormatText("mesh %u has %u indices, which do not make whole triangles.", mesh,
                                               indexCount));
                    // This is every float of every vertex: vertexCount times the format's floats
                    // per vertex.
                    const size_t floats = static_cast<size_t>(vertexCount) * static_cast<size_t>(format.GetSize());
                    // The vertices are bounded first, by division, so the subtraction in the
                    // second test cannot go below zero. For example, with 100 bytes left and 10
                    // floats (40 bytes), at most 15 indices pass.
                    if (floats > this->in.Left() / sizeof(float) ||
                        indexCount > (this->in.Left() - sizeof(float) * floats) / sizeof(uint32_t))
                        return Fail(FormatText("mesh %u counts %u vertices and %u indices, more than its remaining "
                                               "%zu bytes can hold.",
                                               mesh, vertexCount, indexCount, this->in.Left()));

                    // The array joins the definition before its data is allocated, so a failure
                    // from here on leaves it owned and freed with the answer.
                    VertexArray* geometry = new VertexArray(0, format);
                    this->definition->vertexArrays.PushBack(geometry);
                    // The reader sets no material; a null keeps materials as long as vertexArrays,
                    // one entry per mesh.
                    this->definition->materials.PushBack(nullptr);
                    // A false from either setter is reported as an allocation that failed; the
                    // copies that follow fill the contents.
                    if (!geometry->SetVertexData(vertexCount, nullptr) || !geometry->SetIndexData(indexCount, nullptr))
                        return Fail(FormatText("mesh %u is too large for this process's memory.", mesh));
                    // The bound checked above covers these copies, so their results are not
                    // tested; non-finite floats are checked once the copy is made.
                    this->in.Copy(geometry->vertices, sizeof(float) * floats);
                    if (!AllFinite(geometry->vertices, floats))
                        return Fail(FormatText("a vertex of mesh %u has a number that is not finite.", mesh));
                    this->in.Copy(geometry->indices, sizeof(uint32_t) * indexCount);
                    uint32_t past = 0;
                    // A first pass, with no branch per index, finds whether any index is past the
                    // last vertex. Only then does a second pass look for the first such index, so
                    // the message can name it.
                    for (uint32_t index = 0; index < indexCount; ++index)
                        past |= static_cast<uint32_t>(geometry->indices[index] >= vertexCount);
                    if (past != 0)
                    {
                        for (uint32_t index = 0; index < indexCount; ++index)
                        {
                            if (geometry->indices[index] >= vertexCount)
                                return Fail(FormatText("index %u of mesh %u names vertex %u of %u.", index, mesh,
                                                       geometry->indices[index], vertexCount));
                        }
                    }
                    return true;
                }

                bool BoneIndex(const char* what, uint32_t bone)
                {
                    // Bones filled the table, so this holds any bone number read later to the
                    // bones the answer has.
                    if (bone < this->table.size())
                        return true;
                    return Fail(FormatText("%s names bone %u of %zu.", what, bone, this->table.size()));
                }

                bool Weights(uint32_t mesh)
                {
                    At("the bone weights of mesh", mesh);
                    uint32_t hasWeights = 0;
                    if (!Number(hasWeights))
                        return false;
                    // Only 0 and 1 are ever written.
                    if (hasWeights > 1)
                        return Fail(FormatText("mesh %u says %u for whether it has bone weights.", mesh, hasWeights));
                    if (hasWeights == 0)
                    {
                        // A null keeps meshBoneWeights in step with vertexArrays, one entry per
                        // mesh.
                        this->definition->meshBoneWeights.PushBack(nullptr);
                        return true;
                    }
                    MeshBoneWeights* list = new MeshBoneWeights();
                    // The definition owns the list before it is filled, as it does the vertex
                    // array.
                    this->definition->meshBoneWeights.PushBack(list);
                    uint32_t entries = 0;
                    if (!Count("bone weight lists", leastWeightEntryBytes, entries))
                        return false;
                    list->Reserve(entries);
                    // Geometry pushed this mesh just before, so vertexArrays holds it at index
                    // mesh.
                    const uint32_t vertexCount = this->definition->vertexArrays.buffer[mesh]->vertexCount;
                    for (uint32_t entry = 0; entry < entries; ++entry)
                    {
                        uint32_t bone = 0, count = 0;
                        // A bad bone index fails before the weight count is read, and Count holds
                        // that count to the bytes left.
                        if (!Number(bone) || !BoneIndex("a bone weight list", bone) ||
                            !Count("weights", weightBytes, count))
                            return false;
                        // One that moves nothing is never written.
                        if (count == 0)
                            return Fail(FormatText("bone weight list %u of mesh %u has no weights.", entry, mesh));
                        // Made with room for its weights: a list first made
                        // with room for one would take a second allocation.
                        BoneWeights* weights =
                            new BoneWeights{this->table[bone], BraxCore::Vector<VertexWeight>(count)};
                        list->PushBack(weights);
                        for (uint32_t index = 0; index < count; ++index)
                        {
                            VertexWeight pair;
                            // These unchecked reads rely on Count having held count to the bytes
                            // left, at weightBytes apiece.
                            this->in.U32(pair.vertexIndex);
                            this->in.Copy(&pair.weight, sizeof(pair.weight));
                            // Each weight must name a vertex of this same mesh, and must itself be
                            // finite.
                            if (pair.vertexIndex >= vertexCount)
                                return Fail(FormatText("a weight names vertex %u of a mesh of %u vertices.",
                                                       pair.vertexIndex, vertexCount));
                            if (!std::isfinite(pair.weight))
                                return Fail(FormatText("a weight of vertex %u of mesh %u is not finite.",
                                                       pair.vertexIndex, mesh));
                            weights->weights.PushBack(pair);
                        }
                    }
                    return true;
                }

                bool Meshes()
                {
                    uint32_t count = 0;
                    At("the count of meshes");
                    if (!Count("meshes", leastMeshBytes, count))
                        return false;
                    // The three arrays run in parallel, one entry per mesh.
                    this->definition->vertexArrays.Reserve(count);
                    this->definition->materials.Reserve(count);
                    this->definition->meshBoneWeights.Reserve(count);
                    for (uint32_t mesh = 0; mesh < count; ++mesh)
                    {
                        if (!Geometry(mesh) || !Weights(mesh))
                            return false;
                    }
                    return true;
                }

                bool KeyFrames()
                {
                    uint32_t count = 0;
                    At("the count of key frames");
                    if (!Count("key frames", leastKeyFrameBytes, count))
                        return false;
                    // Count has held count to the bytes left, so this allocation grows only with
                    // the input.
                    std::vector<double> times(count);
                    for (uint32_t frame = 0; frame < count; ++frame)
                    {
                        this->in.F64(times[frame]);
                        if (!std::isfinite(times[frame]))
                            return Fail(FormatText("key frame %u has a time that is not finite.", frame));
                        // The test is written as !(later > earlier), so equal times fail too. For
                        // example, times 0, 0.5 and 0.5 fail at key frame 2.
                        if (frame > 0 && !(times[frame] > times[frame - 1]))
                            return Fail(FormatText("key frame %u at %.17g s does not come after key frame %u at "
                                                   "%.17g s.",
                                                   frame, times[frame], frame - 1, times[frame - 1]));
                    }
                    // The frames are added only after all of them are checked. keyed starts all
                    // false, and unkeyedFrames starts equal to the count.
                    this->definition->animation.AddKeyFrames(times.data(), count);
                    this->keyed.assign(count, false);
                    this->unkeyedFrames = count;
                    return true;
                }

                bool Channel(uint32_t channel, std::vector<BraxCore::MapItem<ChannelKeyMap*, BraxEngine::Bone*>>& bones,
                             std::vector<BraxCore::MapItem<int, AnimationKey*>>& keys)
                {
                    At("channel", channel);
                    uint32_t bone = 0, count = 0;
                    if (!Number(bone) || !BoneIndex("a channel", bone) || !Count("keys", keyBytes, count))
                        return false;
                    if (count == 0)
                        return Fail(FormatText("channel %u has no keys.", channel));
                    // The animation owns the map before any key is read. The map is paired with
                    // its bone for the channel dictionary that Channels fills at the end.
                    ChannelKeyMap* map = new ChannelKeyMap();
                    this->definition->animation.channelKeyMaps.PushBack(map);
                    bones.push_back({map, this->table[bone]});
                    // All key frames are read by now, so this count is final.
                    const uint32_t frames = this->definition->animation.keyFrames.count;
                    // keys is one buffer reused for every channel, so it is cleared first and
                    // keeps its capacity.
                    keys.clear();
                    keys.reserve(count);
                    for (uint32_t index = 0; index < count; ++index)
                    {
                        uint32_t frame = 0;
                        float values[transformFloats];
                        this->in.U32(frame);
                        // A key names its key frame by index, which must be below the timeline's
                        // count.
                        if (frame >= frames)
                            return Fail(FormatText("a key names key frame %u of a timeline of %u key frames.", frame,
                                                   frames));
                        // Frames must rise strictly within a channel. For example, frames 0, 2 and
                        // 2 fail at the third key.
                        if (index > 0 && frame <= static_cast<uint32_t>(keys.back().key))
                            return Fail(FormatText("channel %u lists key frame %u after key frame %d.", channel, frame,
                                                   keys.back().key));
                        if (!Floats(values, transformFloats))
                            return Fail(FormatText("key %u of channel %u has a number that is not finite.", index,
                                                   channel));
                        TransformAnimationKey* key = new TransformAnimationKey();
                        // The definition's key list owns the key from the moment it is made.
                        this->definition->keys.PushBack(key);
                        SetTransform(values, key->position, key->rotation, key->scale);
                        keys.push_back({static_cast<int>(frame), key});
                        // unkeyedFrames drops only the first time a frame is named, so it reaches
                        // zero exactly when every frame has a key.
                        if (!this->keyed[frame])
                        {
                            this->keyed[frame] = true;
                            --this->unkeyedFrames;
                        }
                    }
                    // A channel of one key, often seen, needs none of the lists
                    // AddAll makes.
                    if (count == 1)
                        map->Add(keys[0].key, keys[0].value);
                    else
                        map->AddAll(keys.data(), count);
                    return true;
                }

                bool Channels()
                {
                    uint32_t count = 0;
                    At("the count of channels");
                    if (!Count("channels", leastChannelBytes, count))
                        return false;
                    this->definition->animation.channelKeyMaps.Reserve(count);
                    std::vector<BraxCore::MapItem<ChannelKeyMap*, BraxEngine::Bone*>> bones;
                    bones.reserve(count);
                    std::vector<BraxCore::MapItem<int, AnimationKey*>> keys;
                    for (uint32_t channel = 0; channel < count; ++channel)
                    {
                        if (!Channel(channel, bones, keys))
                            return false;
                    }
                    // The import makes key frames only at its keys' times, and
                    // many bare ones would cost far more than their bytes.
                    if (this->unkeyedFrames > 0)
                    {
                        // The counter has already shown a bare frame exists; this scan runs only
                        // to name the first one in the message.
                        const auto unkeyed = std::find(this->keyed.begin(), this->keyed.end(), false);
                        return Fail(FormatText("key frame %zu has no key.",
                                               static_cast<size_t>(unkeyed - this->keyed.begin())));
                    }
                    // bones holds one item per channel, count in all, each pairing a map with its
                    // bone.
                    this->definition->channels.AddAll(bones.data(), count);
                    return true;
                }

                // Beyond any record's numbering; it marks a record that has no index.
                static constexpr uint32_t noIndex = UINT32_MAX;

                ByteReader in;
                const char* record = "";
                uint32_t recordIndex = noIndex;
                // A view of the answer's definition, which owns it; it stays null until a
                // definition is marked present.
                ModelDefinition* definition = nullptr;
                // The bones by their index in the answer; the dictionary owns them.
                std::vector<BraxEngine::Bone*> table;
                // Which key frames a key has named so far, and how many none has.
                std::vector<bool> keyed;
                // Counted down in Channel, so Channels need not scan keyed to learn whether every
                // frame is keyed.
                uint32_t unkeyedFrames = 0;
            };
        }

        // answer is changed only after a full read. On success the read answer replaces it; on
        // failure both of its parts are emptied and error holds the reader's problem.
        bool Read(const char* bytes, std::size_t size, Answer& answer, std::string& error)
        {
            // Everything is built into this local answer, so on failure whatever was made is freed
            // when it goes out of scope.
            Answer read;
            AnswerReader reader(bytes, size);
            if (!reader.Read(read))
            {
                error = reader.problem;
                answer.definition.reset();
                answer.messages.clear();
                return false;
            }
            answer = std::move(read);
            return true;
        }
    }
}
