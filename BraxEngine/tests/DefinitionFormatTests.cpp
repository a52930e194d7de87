/*
 * Tests DefinitionFormat, the byte form in which a model definition and its build messages travel.
 * Round trips check that Read gives back, to the bit, what Write was given, with
 * ExpectSameDefinitions doing the field comparison. Other answers are spelled by hand apart from
 * the writer, through Bytes in Spell, OneMesh and Messages. Each one spoils a single field, so
 * every refusal can be matched to its own error text. ExpectRefused also checks that a failed Read
 * leaves the answer with no definition and no messages.
 */
#include "DefinitionComparison.h"
#include "ModelTestSupport.h"

#include "models/ModelImportSettings.h"
#include "models/format/DefinitionFormat.h"

#include <BraxEngine/DefinitionBuilder.h>
#include <BraxEngine/Model.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace BraxEngine;

namespace
{
    // The empty message and the 10-byte one holding a NUL show that messages travel as counted
    // bytes, not as C strings.
    const std::vector<std::string> someMessages = {"ModelLibrary::ProcessNode() - Bone Tail names no node, skipped.", "",
                                                   "abc", std::string("with\0a NUL", 10)};

    // Reads what was written, expecting it whole, and writes the reading
    // again: the second answer must be the first, byte for byte.
    std::unique_ptr<ModelDefinition> RoundTrip(const ModelDefinition* definition)
    {
        std::vector<char> bytes;
        // A null definition writes an answer without one.
        DefinitionFormat::Write(definition, someMessages, bytes);
        DefinitionFormat::Answer answer;
        std::string error;
        EXPECT_TRUE(DefinitionFormat::Read(bytes.data(), bytes.size(), answer, error)) << error;
        EXPECT_EQ(someMessages, answer.messages);
        EXPECT_EQ(definition == nullptr, answer.definition == nullptr);
        std::vector<char> again;
        DefinitionFormat::Write(answer.definition.get(), answer.messages, again);
        EXPECT_TRUE(bytes == again);
        // The answer's definition is moved out, so the caller owns what was read.
        return std::move(answer.definition);
    }

    Bone* AddBone(ModelDefinition& definition, const char* name, Bone* parent)
    {
        // The definition's bones dictionary takes the bone under its name, and a parent lists it
        // as a child in the order of attaching.
        Bone* bone = new Bone();
        bone->name.Assign(name);
        definition.bones.Add(name, bone);
        if (parent != nullptr)
            parent->AttachChild(bone);
        return bone;
    }
}

TEST_F(ModelLibraryTest, EveryDataModelComesBackFromItsAnswerToTheBit)
{
    const std::vector<std::string> files = DataModelFiles();
    // Demanding at least 18 files makes a shrunken or empty model list fail instead of passing
    // with nothing checked.
    ASSERT_GE(files.size(), 18u);
    for (const std::string& path : files)
    {
        SCOPED_TRACE(path);
        Assimp::Importer importer;
        const aiScene* scene = ModelImportSettings::ReadFile(importer, path);
        ASSERT_NE(nullptr, scene) << importer.GetErrorString();
        std::unique_ptr<ModelDefinition> built(DefinitionBuilder::CreateDefinition(scene));
        ASSERT_NE(nullptr, built);
        std::unique_ptr<ModelDefinition> read = RoundTrip(built.get());
        ASSERT_NE(nullptr, read);
        ExpectSameDefinitions(read.get(), built.get());

        // The model library makes models of it as of the built one, tangents and all.
        std::unique_ptr<Model> fromBuilt(ModelLibrary::CreateModel(built.get()));
        std::unique_ptr<Model> fromRead(ModelLibrary::CreateModel(read.get()));
        // Comparing again after both models are made checks that making them left the two
        // definitions alike.
        ExpectSameDefinitions(read.get(), built.get());
        ASSERT_EQ(fromBuilt->meshes.count, fromRead->meshes.count);
        ASSERT_EQ(fromBuilt->bones.count, fromRead->bones.count);
        ASSERT_EQ(fromBuilt->animation.channelKeyMaps.count, fromRead->animation.channelKeyMaps.count);
    }
}

// What the importer's models seldom show: children out of their names'
// order, a second root, a matrix that is not the identity, a mesh without
// bones and two channels of one bone; and an answer without a definition. A
// bone list without weights and a channel without keys move nothing and are
// not written: a file of many would cost each model more than its bytes.
TEST_F(ModelLibraryTest, ADefinitionKeepsItsChildrenOrderAndWhatMovesItsModels)
{
    ModelDefinition definition;
    Bone* root = AddBone(definition, "Root", nullptr);
    // Zed is attached before Arm, against their names' order, and Another is a second root.
    Bone* zed = AddBone(definition, "Zed", root);
    Bone* arm = AddBone(definition, "Arm", root);
    AddBone(definition, "Hand", arm);
    Bone* other = AddBone(definition, "Another", nullptr);
    // The -0.0 and the subnormal 1e-40 survive only a reader and writer that keep every bit.
    zed->skinningMatrix[3][1] = -0.0f;
    zed->position = glm::vec3(1e-40f, -2.5f, 3.0f);
    arm->offsetMatrix[0][2] = 0.25f;

    // P3T2N3T3B3 has 14 floats per vertex, and vertex v sets float 14v + v % 2. Vertices 0 and 2
    // set their first float, and vertex 1 sets float 15, its second.
    float vertices[3 * 14] = {};
    for (int vertex = 0; vertex < 3; ++vertex)
        vertices[14 * vertex + vertex % 2] = 1.0f;
    const uint32_t indices[] = {0, 1, 2};
    // Both meshes carry the same data and no material.
    for (int mesh = 0; mesh < 2; ++mesh)
    {
        VertexArray* geometry = new VertexArray(0, VertexFormat::P3T2N3T3B3);
        ASSERT_TRUE(geometry->SetVertexData(3, vertices));
        ASSERT_TRUE(geometry->SetIndexData(3, indices));
        definition.vertexArrays.PushBack(geometry);
        definition.materials.PushBack(nullptr);
    }
    // Mesh 0 has no weights. Mesh 1 has a list for Another with no weights, which is not written,
    // and one for Zed giving vertex 2 a weight of 0.75.
    MeshBoneWeights* weights = new MeshBoneWeights();
    for (Bone* bone : {other, zed})
    {
        weights->PushBack(new BoneWeights());
        weights->buffer[weights->count - 1]->bone = bone;
    }
    weights->buffer[1]->weights.PushBack(VertexWeight{2, 0.75f});
    definition.meshBoneWeights.PushBack(nullptr);
    definition.meshBoneWeights.PushBack(weights);

    const double times[] = {-0.5, 0.0, 2.0};
    definition.animation.AddKeyFrames(times, 3);
    // Arm is driven by two channels.
    Bone* channelBones[] = {arm, other, arm};
    for (int channel = 0; channel < 3; ++channel)
    {
        ChannelKeyMap* keys = new ChannelKeyMap();
        definition.animation.channelKeyMaps.PushBack(keys);
        definition.channels.Add(keys, channelBones[channel]);
        // Frames start at channel / 2 and step by 2, and channel 1 gets none. Channel 0 keys
        // frames 0 and 2, channel 1 has no keys, and channel 2 keys frame 1.
        for (int frame = channel / 2; channel != 1 && frame < 3; frame += 2)
        {
            TransformAnimationKey* key = new TransformAnimationKey();
            key->position = glm::vec3(static_cast<float>(frame), 0.5f, -1.0f);
            key->rotation = glm::quat(0.5f, 0.5f, -0.5f, 0.5f);
            definition.keys.PushBack(key);
            keys->Add(frame, key);
        }
    }

    std::unique_ptr<ModelDefinition> read = RoundTrip(&definition);
    ASSERT_NE(nullptr, read);
    // Before comparing, the original loses what the writer left out: the keyless channel and the
    // empty weight list.
    ChannelKeyMap* keyless = definition.animation.channelKeyMaps[1];
    ASSERT_EQ(0u, keyless->count);
    definition.channels.Remove(keyless);
    definition.animation.channelKeyMaps.Remove(1);
    delete keyless;
    ASSERT_EQ(0u, weights->buffer[0]->weights.count);
    delete weights->buffer[0];
    weights->Remove(0);
    ExpectSameDefinitions(read.get(), &definition);
    // An answer without a definition reads back without one.
    EXPECT_EQ(nullptr, RoundTrip(nullptr));
}

namespace
{
    // A small answer spelled out field by field, apart from the writer, with
    // the fields that the table below spoils.
    struct Shape
    {
        // The defaults spell an answer the reader takes, and each table row changes one field.
        uint32_t version = DefinitionFormat::version;
        uint32_t boneCount = 2;
        // With all bits set, the first bone has no parent.
        uint32_t parentOfFirst = 0xFFFFFFFF;
        std::string secondName = "Knee";
        float firstX = 0.0f;
        uint32_t indexCount = 3;
        uint32_t lastIndex = 2;
        uint32_t weightCount = 2;
        uint32_t weightVertex = 2;
        double secondTime = 1.0;
        bool keyFrameWithoutKeys = false;
        uint32_t secondKeyFrame = 1;
        uint32_t channelBone = 1;
        uint32_t channelKeys = 2;
        uint32_t trailing = 0;
    };

    class Bytes
    {
    public:
        // Values are written in host byte order, four or eight bytes at a time, so the buffer
        // stays a multiple of four.
        void U32(uint32_t value) { Raw(&value, 4); }
        void F32(float value) { Raw(&value, 4); }
        void F64(double value) { Raw(&value, 8); }
        void Text(const std::string& text)
        {
            // The length comes first, then the bytes, then zeros up to the next multiple of four.
            // "Knee" takes 4 + 4 bytes, and a five-byte name takes 4 + 8.
            U32(static_cast<uint32_t>(text.size()));
            Raw(text.data(), text.size());
            while (this->bytes.size() % 4 != 0)
                this->bytes.push_back(0);
        }
        void Raw(const void* data, size_t size)
        {
            this->bytes.insert(this->bytes.end(), static_cast<const char*>(data), static_cast<const char*>(data) + size);
        }
        std::vector<char> bytes;
    };

    std::vector<char> Spell(const Shape& shape)
    {
        Bytes out;
        out.Raw("VDEF", 4);
        out.U32(shape.version);
        out.U32(1);
        out.Text("Bone Tail names no node.");
        // The 1 after the messages says a definition follows; Messages writes 0 here for none.
        out.U32(1);
        out.U32(shape.boneCount);
        // Each bone writes its parent's index, its place in the name order, its name and 42
        // floats. "Hip" sorts before "Knee", so places 0 and 1 agree with the name order.
        const std::string names[] = {"Hip", shape.secondName};
        const uint32_t parents[] = {shape.parentOfFirst, 0};
        for (uint32_t bone = 0; bone < 2; ++bone)
        {
            out.U32(parents[bone]);
            out.U32(bone);
            out.Text(names[bone]);
            out.F32(bone == 0 ? shape.firstX : 0.0f);
            for (int value = 1; value < 42; ++value)
                out.F32(value == 6 ? 1.0f : 0.0f);
        }
        // One mesh follows: usage 0, the five (attribute, component count) pairs of P3T2N3T3B3,
        // the vertex and index counts, 3 vertices of 14 floats, and the indices.
        out.U32(1);
        out.U32(0);
        out.U32(5);
        for (int entry = 0; entry < 10; ++entry)
            out.U32(static_cast<uint32_t>(VertexFormat::P3T2N3T3B3.attributes[entry]));
        out.U32(3);
        out.U32(shape.indexCount);
        for (int value = 0; value < 3 * 14; ++value)
            out.F32(static_cast<float>(value));
        const uint32_t indices[] = {0, 1, shape.lastIndex};
        // Only as many indices are written as counted, up to three, so the rows with short counts
        // still give bytes that agree with them.
        for (uint32_t index = 0; index < shape.indexCount && index < 3; ++index)
            out.U32(indices[index]);
        // Three 1s open mesh 0's single bone weight list, followed by weightCount (vertex, weight)
        // pairs.
        out.U32(1);
        out.U32(1);
        out.U32(1);
        out.U32(shape.weightCount);
        const uint32_t weightVertices[] = {0, shape.weightVertex};
        for (uint32_t weight = 0; weight < shape.weightCount && weight < 2; ++weight)
        {
            out.U32(weightVertices[weight]);
            out.F32(weight == 0 ? 1.0f : 0.5f);
        }
        // The timeline has two key-frame times, or three when an extra time at 2 s is added that
        // no key names.
        out.U32(shape.keyFrameWithoutKeys ? 3 : 2);
        out.F64(0.0);
        out.F64(shape.secondTime);
        if (shape.keyFrameWithoutKeys)
            out.F64(2.0);
        // There is one channel, on bone channelBone, with channelKeys keys, each a key-frame index
        // followed by ten floats.
        out.U32(1);
        out.U32(shape.channelBone);
        out.U32(shape.channelKeys);
        const uint32_t frames[] = {0u, shape.secondKeyFrame};
        for (uint32_t key = 0; key < shape.channelKeys && key < 2; ++key)
        {
            out.U32(frames[key]);
            for (int value = 0; value < 10; ++value)
                out.F32(value == 6 || value >= 7 ? 1.0f : 0.0f);
        }
        // Zero bytes follow the end, for the rows about trailing bytes.
        for (uint32_t extra = 0; extra < shape.trailing; ++extra)
            out.bytes.push_back(0);
        return out.bytes;
    }

    // A failed read keeps nothing, whatever the answer held before.
    void ExpectRefused(const char* bytes, size_t size, std::string& error)
    {
        DefinitionFormat::Answer answer;
        // The answer is pre-filled so that a failed read has to clear what it held.
        answer.definition.reset(new ModelDefinition());
        answer.messages.push_back("from before");
        EXPECT_FALSE(DefinitionFormat::Read(bytes, size, answer, error));
        EXPECT_EQ(nullptr, answer.definition);
        EXPECT_TRUE(answer.messages.empty());
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(ModelLibraryTest, TheReaderRefusesWhatTheWriterWouldNotWrite)
{
    {
        // Unspoiled, the shape reads whole: two bones, two keys and its one message.
        const std::vector<char> whole = Spell(Shape());
        DefinitionFormat::Answer answer;
        std::string error;
        ASSERT_TRUE(DefinitionFormat::Read(whole.data(), whole.size(), answer, error)) << error;
        ASSERT_NE(nullptr, answer.definition);
        EXPECT_EQ(2u, answer.definition->bones.count);
        EXPECT_EQ(2u, answer.definition->keys.count);
        EXPECT_EQ(std::vector<std::string>{"Bone Tail names no node."}, answer.messages);
        // Every strict prefix, down to no bytes at all, must be refused.
        for (size_t size = 0; size < whole.size(); ++size)
        {
            SCOPED_TRACE(size);
            std::vector<char> prefix(whole.begin(), whole.begin() + size);
            ExpectRefused(prefix.data(), prefix.size(), error);
        }
    }

    struct Case
    {
        const char* what;
        void (*spoil)(Shape&);
        size_t keptBytes;  // 0: all of them
        const char* message;
    };
    // The truncated row keeps 6 bytes: the 4-byte magic and half of the version.
    const Case cases[] = {
        {"truncated", [](Shape&) {}, 6, "it ends within its header."},
        {"an unknown version", [](Shape& shape) { shape.version = 2; }, 0, "it is of version 2, not 1."},
        {"a count past the bytes", [](Shape& shape) { shape.boneCount = 1000; }, 0,
         "it counts 1000 bones, more than its remaining "},
        {"a parent after its child", [](Shape& shape) { shape.parentOfFirst = 1; }, 0,
         "bone 0 names bone 1 as its parent, which does not come before it."},
        {"a float that is not finite", [](Shape& shape) { shape.firstX = INFINITY; }, 0,
         "bone 0 has a number that is not finite."},
        {"a NaN", [](Shape& shape) { shape.firstX = NAN; }, 0, "bone 0 has a number that is not finite."},
        {"one name twice", [](Shape& shape) { shape.secondName = "Hip"; }, 0, "bones 0 and 1 have one name."},
        {"a name that is not well-formed", [](Shape& shape) { shape.secondName = "Knee\xF8"; }, 0,
         "bone 1 has a name that is not well-formed UTF-8 or holds a NUL."},
        {"a name with a NUL", [](Shape& shape) { shape.secondName = std::string("Knee\0", 5); }, 0,
         "bone 1 has a name that is not well-formed UTF-8 or holds a NUL."},
        // The dictionary would read it as "Knee", which its bytes are not,
        // and names are checked in order by their bytes.
        {"a name with an overlong spelling", [](Shape& shape) { shape.secondName = "Kne\xC1\xA5"; }, 0,
         "bone 1 has a name that is not well-formed UTF-8 or holds a NUL."},
        // The build doubles a backslash and writes only bytes it cannot
        // keep as escapes.
        {"a lone backslash", [](Shape& shape) { shape.secondName = "Kn\\ee"; }, 0,
         "bone 1 has a name that is not in the form the import gives names."},
        {"a letter spelled as an escape", [](Shape& shape) { shape.secondName = "Kne\\x65"; }, 0,
         "bone 1 has a name that is not in the form the import gives names."},
        {"an escape of lower-case digits", [](Shape& shape) { shape.secondName = "Knee\\xf8"; }, 0,
         "bone 1 has a name that is not in the form the import gives names."},
        {"a cut escape", [](Shape& shape) { shape.secondName = "Knee\\xF"; }, 0,
         "bone 1 has a name that is not in the form the import gives names."},
        {"names out of their places' order", [](Shape& shape) { shape.secondName = "Ankle"; }, 0,
         "bone 1 takes place 1 in the name order, but its name sorts before that of bone 0 at place 0."},
        {"an index past its vertices", [](Shape& shape) { shape.lastIndex = 3; }, 0,
         "index 2 of mesh 0 names vertex 3 of 3."},
        {"a weight's vertex past the mesh", [](Shape& shape) { shape.weightVertex = 7; }, 0,
         "a weight names vertex 7 of a mesh of 3 vertices."},
        {"key-frame times out of order", [](Shape& shape) { shape.secondTime = 0.0; }, 0,
         "key frame 1 at 0 s does not come after key frame 0 at 0 s."},
        {"a key's key frame past the timeline", [](Shape& shape) { shape.secondKeyFrame = 5; }, 0,
         "a key names key frame 5 of a timeline of 2 key frames."},
        {"keys out of their key frames' order", [](Shape& shape) { shape.secondKeyFrame = 0; }, 0,
         "channel 0 lists key frame 0 after key frame 0."},
        {"a channel's bone past the bones", [](Shape& shape) { shape.channelBone = 2; }, 0,
         "a channel names bone 2 of 2."},
        // Each key frame has a key of its own after the timeline.
        {"a channel without keys", [](Shape& shape) { shape.channelKeys = 0; }, 0,
         "it counts 2 key frames, more than its remaining 28 bytes can hold."},
        {"a channel without keys, and bytes after it",
         [](Shape& shape) {
             // 88 more bytes lift the 28 remaining after the key-frame count to 116, past the size
             // check, so the reader reaches the keyless channel itself.
             shape.channelKeys = 0;
             shape.trailing = 88;
         },
         0, "channel 0 has no keys."},
        {"bytes after the end", [](Shape& shape) { shape.trailing = 4; }, 0, "4 bytes follow its end."},
        // Records the import never makes, which would cost the engine far
        // more than their bytes.
        {"a mesh without a triangle", [](Shape& shape) { shape.indexCount = 0; }, 0, "mesh 0 has no triangle."},
        {"indices that end within a triangle", [](Shape& shape) { shape.indexCount = 2; }, 0,
         "mesh 0 has 2 indices, which do not make whole triangles."},
        {"a bone weight list without weights", [](Shape& shape) { shape.weightCount = 0; }, 0,
         "bone weight list 0 of mesh 0 has no weights."},
        {"more key frames than keys", [](Shape& shape) { shape.keyFrameWithoutKeys = true; }, 0,
         "it counts 3 key frames, more than its remaining 124 bytes can hold."},
        {"a key frame without keys",
         [](Shape& shape) {
             // 44 more bytes lift the 124 remaining to 168, so the reader gets past the count and
             // finds that no key names key frame 2.
             shape.keyFrameWithoutKeys = true;
             shape.trailing = 44;
         },
         0, "key frame 2 has no key."},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.what);
        Shape shape;
        row.spoil(shape);
        const std::vector<char> bytes = Spell(shape);
        std::string error;
        ExpectRefused(bytes.data(), row.keptBytes != 0 ? row.keptBytes : bytes.size(), error);
        // The error only needs to contain the row's message, so a message can stop before a number
        // the row does not fix, as with the 1000 bones.
        EXPECT_NE(std::string::npos, error.find(row.message)) << error;
    }
}

namespace
{
    // An answer of one mesh alone and nothing else, its vertices laid out
    // by the given (attribute, component count) pairs, all of them zero, and
    // its indices all naming vertex 0.
    std::vector<char> OneMesh(const std::vector<std::pair<uint32_t, uint32_t>>& layout, uint32_t usage,
                              uint32_t indexCount)
    {
        // The answer has no messages, then a definition with no bones and one mesh of one vertex.
        Bytes out;
        out.Raw("VDEF", 4);
        out.U32(DefinitionFormat::version);
        out.U32(0);
        out.U32(1);
        out.U32(0);
        out.U32(1);
        out.U32(usage);
        out.U32(static_cast<uint32_t>(layout.size()));
        // floats sums the component counts, so the build's layout gives 3 + 2 + 3 + 3 + 3 = 14
        // floats for the one vertex.
        uint32_t floats = 0;
        for (const auto& pair : layout)
        {
            out.U32(pair.first);
            out.U32(pair.second);
            floats += pair.second;
        }
        out.U32(1);
        out.U32(indexCount);
        for (uint32_t value = 0; value < floats; ++value)
            out.F32(0.0f);
        for (uint32_t index = 0; index < indexCount; ++index)
            out.U32(0);
        // Three zeros end the answer with nothing after the mesh.
        out.U32(0);
        out.U32(0);
        out.U32(0);
        return out.bytes;
    }

    // An answer of so many empty messages and no definition.
    std::vector<char> Messages(uint32_t count)
    {
        Bytes out;
        out.Raw("VDEF", 4);
        out.U32(DefinitionFormat::version);
        out.U32(count);
        // Each message is an empty text: a zero length and no padding.
        for (uint32_t message = 0; message < count; ++message)
            out.U32(0);
        out.U32(0);
        return out.bytes;
    }
}

// The engine's tangent frames, skinning and collision shapes read each
// vertex as the build lays it out: a mesh of any other layout would have
// them read and write past its vertices.
TEST_F(ModelLibraryTest, TheReaderTakesOnlyTheMeshesTheBuildMakes)
{
    using Layout = std::vector<std::pair<uint32_t, uint32_t>>;
    // The build's layout is attributes 0 to 4 with 3, 2, 3, 3 and 3 components, in this order.
    const Layout built = {{0, 3}, {1, 2}, {2, 3}, {3, 3}, {4, 3}};
    struct Case
    {
        const char* what;
        Layout layout;
        uint32_t usage;
        uint32_t indexCount;
        size_t size;          // 0: any
        const char* message;  // null: accepted
    };
    // For the 136-byte row, the first 24 bytes run through the mesh count. The 112 left are usage,
    // pair count, three pairs, the vertex and index counts, three floats, 12 indices and three
    // closing zeros.
    const Case cases[] = {
        {"the build's own", built, 0, 3, 0, nullptr},
        // Too short for the build's one mesh: refused by its size before its layout is read.
        {"a normal, a tangent and a bitangent of one float each", {{2, 1}, {3, 1}, {4, 1}}, 0, 12, 136,
         "it counts 1 meshes, more than its remaining 112 bytes can hold."},
        {"a bitangent of one float", {{0, 3}, {1, 2}, {2, 3}, {3, 3}, {4, 1}}, 0, 3, 152,
         "mesh 0 has attribute 4 of 1 components at place 4 of its vertex format, not attribute 4 of 3."},
        {"the build's attributes in another order", {{0, 3}, {2, 3}, {1, 2}, {3, 3}, {4, 3}}, 0, 3, 0,
         "mesh 0 has attribute 2 of 3 components at place 1 of its vertex format, not attribute 1 of 2."},
        {"a tangent twice", {{0, 3}, {1, 2}, {2, 3}, {3, 3}, {3, 3}}, 0, 3, 0,
         "mesh 0 has attribute 3 of 3 components at place 4 of its vertex format, not attribute 4 of 3."},
        {"a colour after the build's attributes", {{0, 3}, {1, 2}, {2, 3}, {3, 3}, {4, 3}, {5, 4}}, 0, 3, 0,
         "mesh 0 has a vertex format of 6 attributes, not 5."},
        {"positions alone", {{0, 3}}, 0, 3, 0, "it counts 1 meshes, more than its remaining 60 bytes can hold."},
        {"dynamic usage", built, 1, 3, 0, "mesh 0 has usage 1, not 0."},
        {"a triangle and one index more", built, 0, 4, 0, "mesh 0 has 4 indices, which do not make whole triangles."},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.what);
        const std::vector<char> bytes = OneMesh(row.layout, row.usage, row.indexCount);
        // The spelled size is pinned wherever the expected message quotes a byte count that
        // depends on it.
        if (row.size != 0)
        {
            EXPECT_EQ(row.size, bytes.size());
        }
        std::string error;
        if (row.message == nullptr)
        {
            DefinitionFormat::Answer answer;
            ASSERT_TRUE(DefinitionFormat::Read(bytes.data(), bytes.size(), answer, error)) << error;
            ASSERT_NE(nullptr, answer.definition);
            // The accepted mesh must also make a model with its one mesh.
            std::unique_ptr<Model> model(ModelLibrary::CreateModel(answer.definition.get()));
            EXPECT_EQ(1u, model->meshes.count);
            continue;
        }
        ExpectRefused(bytes.data(), bytes.size(), error);
        // For these rows the whole error text must match.
        EXPECT_EQ(row.message, error);
    }
}

// A build keeps 1,000 of its messages and counts the rest in one more line.
TEST_F(ModelLibraryTest, TheReaderTakesNoMoreMessagesThanABuildSends)
{
    // 1,001 messages, the most a build sends, are taken; 1,002 are refused by their count alone.
    const std::vector<char> most = Messages(1001);
    DefinitionFormat::Answer answer;
    std::string error;
    ASSERT_TRUE(DefinitionFormat::Read(most.data(), most.size(), answer, error)) << error;
    EXPECT_EQ(1001u, answer.messages.size());

    const std::vector<char> more = Messages(1002);
    ExpectRefused(more.data(), more.size(), error);
    EXPECT_EQ("it counts 1002 messages, more than the 1001 a build sends.", error);
}
