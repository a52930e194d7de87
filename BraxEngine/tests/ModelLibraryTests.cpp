/*
 * Tests ModelLibrary::LoadFromFile against the generated .dae files. It checks the static model's
 * mesh sizes and bounds, and the skinned model's bones, offsets, weights and merged key-frame
 * timeline. It checks which parts two loads of one file share, and how files that fail to import
 * are reported and left uncached. Every test runs under the ModelLibraryTest fixture, whose
 * teardown shuts the library down and runs the collector. As a result, ModelLibrary::definitions
 * starts each test empty, and its counts here reflect only that test's loads.
 */
#include "ModelTestSupport.h"

#include <BraxEngine/Bone.h>
#include <BraxEngine/Model.h>
#include <BraxEngine/ModelDefinition.h>
#include <BraxEngine/VertexArray.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

using namespace BraxEngine;

namespace
{
    // If the path cannot be opened, the stream iterators meet the end at once and the result is an
    // empty string.
    std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Binary mode writes the bytes exactly, including zero bytes and the CR LF of the image case.
    // An empty string still leaves an empty file on disk.
    void WriteFile(const std::string& path, const std::string& bytes)
    {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }

    // A PNG signature and header chunk: an image, not a model.
    const unsigned char pngStart[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                      0, 0, 0, 1, 0, 0, 0, 1, 8, 6, 0, 0, 0, 0x1F, 0x15, 0xC4, 0x89};
}

TEST_F(ModelLibraryTest, StaticModelHasBothMeshesWithGeometryAndNoSkeleton)
{
    // LoadFromFile returns a raw Model pointer, or null when it fails, and the unique_ptr takes
    // ownership of it.
    std::unique_ptr<Model> model(ModelLibrary::LoadFromFile(TestModelPath("static-two-meshes.dae").c_str()));
    ASSERT_NE(nullptr, model);
    ASSERT_EQ(2u, model->meshes.count);
    // A file without bones gives an empty bone map and an empty key-frame map, even though its
    // meshes load.
    EXPECT_EQ(0u, model->bones.count);
    EXPECT_EQ(0u, model->animation.keyFrames.count);

    // The box of half extents (1, 0.5, 1) standing on y = 0, then the roof
    // prism: three side quads and two triangular ends.
    struct Expected { uint32_t vertices; uint32_t indices; float low[3]; float high[3]; };
    // Box: 6 faces × 4 vertices = 24 vertices and 6 × 2 triangles × 3 = 36 indices. Roof: 3 quads
    // give 12 vertices and 18 indices, and the 2 end triangles give 6 and 6, so 18 and 24 in all.
    const Expected expected[2] = {{24, 36, {-1, 0, -1}, {1, 1, 1}}, {18, 24, {-1, 1, -0.5f}, {1, 2, 0.5f}}};
    for (uint32_t index = 0; index < 2; ++index)
    {
        SCOPED_TRACE(index);
        const Mesh* mesh = model->meshes[index];
        const VertexArray* geometry = mesh->geometry;
        EXPECT_EQ(nullptr, mesh->material);
        EXPECT_EQ(nullptr, mesh->skinning);
        // The stride of 14 floats used below to walk the vertices relies on this size: position at
        // 0–2, and unit vectors at 5–7 and 8–10.
        EXPECT_EQ(14, geometry->format.GetSize());
        EXPECT_EQ(expected[index].vertices, geometry->vertexCount);
        EXPECT_EQ(expected[index].indices, geometry->indexCount);
        // The bounds start far outside any coordinate, so the first vertex sets both low and high.
        float low[3] = {1e9f, 1e9f, 1e9f}, high[3] = {-1e9f, -1e9f, -1e9f};
        for (uint32_t vertex = 0; vertex < geometry->vertexCount; ++vertex)
        {
            const float* v = geometry->vertices + 14 * vertex;
            for (int axis = 0; axis < 3; ++axis)
            {
                low[axis] = std::min(low[axis], v[axis]);
                high[axis] = std::max(high[axis], v[axis]);
            }
            // Unit normals from the file, tangent frames computed at the first request.
            EXPECT_NEAR(1.0f, v[5] * v[5] + v[6] * v[6] + v[7] * v[7], 1e-5f);
            EXPECT_NEAR(1.0f, v[8] * v[8] + v[9] * v[9] + v[10] * v[10], 1e-5f);
        }
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_FLOAT_EQ(expected[index].low[axis], low[axis]);
            EXPECT_FLOAT_EQ(expected[index].high[axis], high[axis]);
        }
        // Every index must address an existing vertex of the same array.
        for (uint32_t index2 = 0; index2 < geometry->indexCount; ++index2)
            EXPECT_LT(geometry->indices[index2], geometry->vertexCount);
    }
}

TEST_F(ModelLibraryTest, TwoRequestsShareTheGeometryButNothingElse)
{
    const std::string path = TestModelPath("skinned-two-takes.dae");
    std::unique_ptr<Model> first(ModelLibrary::LoadFromFile(path.c_str()));
    std::unique_ptr<Model> second(ModelLibrary::LoadFromFile(path.c_str()));
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    // The second request reuses the cached definition instead of adding another, so the count
    // stays at 1.
    EXPECT_EQ(1u, ModelLibrary::definitions.count);

    ASSERT_EQ(first->meshes.count, second->meshes.count);
    for (uint32_t index = 0; index < first->meshes.count; ++index)
        EXPECT_EQ(first->meshes[index]->geometry, second->meshes[index]->geometry);
    const Mesh* skinnedFirst = first->meshes[0];
    const Mesh* skinnedSecond = second->meshes[0];
    ASSERT_NE(nullptr, skinnedFirst->skinning);
    ASSERT_NE(nullptr, skinnedSecond->skinning);
    // Skinned arrays, one per frame index 0 and 1, are separate per model because each model poses
    // its own bones.
    EXPECT_NE(skinnedFirst->skinning->skinnedGeometry[0], skinnedSecond->skinning->skinnedGeometry[0]);
    EXPECT_NE(skinnedFirst->skinning->skinnedGeometry[1], skinnedSecond->skinning->skinnedGeometry[1]);

    ASSERT_EQ(first->bones.count, second->bones.count);
    for (uint32_t index = 0; index < first->bones.count; ++index)
    {
        EXPECT_STREQ(first->bones.buffer[index]->key, second->bones.buffer[index]->key);
        // The two maps have the same names in the same order, but each model holds distinct Bone
        // objects.
        EXPECT_NE(first->bones.buffer[index]->value, second->bones.buffer[index]->value);
    }
    // Each model's weights and channels point at its own bones.
    EXPECT_TRUE(first->bones.Find(skinnedFirst->skinning->vertexWeights[0][0].bone->name.c_str()).exists);
    // Parent links resolve within the same model: this model's Arm points at this model's Root.
    EXPECT_EQ(first->bones.buffer[first->bones.Find("Arm").index]->value->parent,
              first->bones.buffer[first->bones.Find("Root").index]->value);
    for (uint32_t index = 0; index < second->channels.count; ++index)
    {
        const Bone* bone = second->channels.buffer[index]->value;
        // Each channel's bone must be the very object found by name in this model's own bone map.
        EXPECT_EQ(bone, second->bones.buffer[second->bones.Find(bone->name.c_str()).index]->value);
    }

    AnimationSequence sequence;
    sequence.AddFrame(0, 2, 0.0, true);
    // Only the first model plays; the checks below show that animation state such as playing and
    // time is per model.
    first->animation.Play(sequence);
    first->Update(0.5);
    EXPECT_TRUE(first->animation.playing);
    EXPECT_FALSE(second->animation.playing);
    EXPECT_DOUBLE_EQ(0.0, second->animation.time);
}

TEST_F(ModelLibraryTest, FilesThatAreNotModelsFailAndAreNotCached)
{
    const std::string folder = testing::TempDir();
    const std::string skinned = ReadFile(TestModelPath("skinned-two-takes.dae"));
    // This guards that the source file was actually read, so halving it gives a truncated but
    // non-empty file.
    ASSERT_GT(skinned.size(), 1000u);
    struct Case { const char* name; std::string bytes; };
    const Case cases[] = {
        {"vantrel-empty.dae", ""},
        {"vantrel-truncated.dae", skinned.substr(0, skinned.size() / 2)},
        {"vantrel-image.dae", std::string(reinterpret_cast<const char*>(pngStart), sizeof(pngStart))},
        {"vantrel-missing.dae", std::string()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = folder + c.name;
        // Removing the file first makes the missing case truly missing, even if an earlier run
        // left a file at that path.
        std::remove(path.c_str());
        // The missing case writes no file at all, so its empty bytes are never used.
        if (std::string(c.name) != "vantrel-missing.dae")
            WriteFile(path, c.bytes);

        // Twice: each is reported again with the same words (a file the
        // importer refused, without a second import while it is unchanged;
        // a missing file, imported again) and nothing is kept of it.
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            testing::internal::CaptureStdout();
            Model* model = ModelLibrary::LoadFromFile(path.c_str());
            std::string printed = testing::internal::GetCapturedStdout();
            EXPECT_EQ(nullptr, model);
            // Deleting null is a no-op; the delete only frees a model if the expectation above
            // failed.
            delete model;
            // The message must name the exact path, followed by ": ".
            EXPECT_NE(std::string::npos, printed.find("Error importing " + path + ": ")) << printed;
            // A failed load leaves no definition in the cache.
            EXPECT_EQ(0u, ModelLibrary::definitions.count);
        }
        std::remove(path.c_str());
    }
}

TEST_F(ModelLibraryTest, SkinnedModelHasItsSkeletonWeightsAndBothTakesOnOneTimeline)
{
    std::unique_ptr<Model> model(ModelLibrary::LoadFromFile(TestModelPath("skinned-two-takes.dae").c_str()));
    ASSERT_NE(nullptr, model);
    ASSERT_EQ(2u, model->meshes.count);
    ASSERT_NE(nullptr, model->meshes[0]->skinning);
    EXPECT_EQ(nullptr, model->meshes[1]->skinning);  // the static marker

    // The bones of the mesh and their ancestors up to the scene's root node.
    ASSERT_EQ(3u, model->bones.count);
    // The bone map keeps the order Arm, Root, Scene.
    const char* names[] = {"Arm", "Root", "Scene"};
    for (uint32_t index = 0; index < 3; ++index)
        EXPECT_STREQ(names[index], model->bones.buffer[index]->key);
    Bone* arm = model->bones.buffer[0]->value;
    Bone* root = model->bones.buffer[1]->value;
    EXPECT_EQ(root, arm->parent);
    EXPECT_EQ(model->bones.buffer[2]->value, root->parent);
    // Arm's local position puts it 1 unit above Root.
    EXPECT_EQ(glm::vec3(0, 1, 0), arm->position);

    // The file's bind poses undo the importer's quarter turn: the offsets come
    // out as the plain inverse rest poses.
    const glm::mat4 armOffset = arm->offsetMatrix;
    for (int column = 0; column < 4; ++column)
    {
        for (int row = 0; row < 4; ++row)
        {
            // Arm's offset is the inverse of translate(0, 1, 0): the identity with -1 at column 3,
            // row 1, which is glm's column-major y translation. Root's expected offset is the
            // plain identity.
            float expectedArm = (column == row ? 1.0f : 0.0f) + (column == 3 && row == 1 ? -1.0f : 0.0f);
            EXPECT_NEAR(expectedArm, armOffset[column][row], 1e-6f) << column << "," << row;
            EXPECT_NEAR(column == row ? 1.0f : 0.0f, root->offsetMatrix[column][row], 1e-6f);
        }
    }

    // Every skinned vertex has bones whose weights sum to 1.
    const MeshSkinningData* skinning = model->meshes[0]->skinning;
    for (uint32_t vertex = 0; vertex < skinning->vertexCount; ++vertex)
    {
        float sum = 0.0f;
        for (uint32_t index = 0; index < skinning->vertexWeights[vertex].count; ++index)
            sum += skinning->vertexWeights[vertex][index].weight;
        EXPECT_NEAR(1.0f, sum, 1e-6f) << vertex;
    }

    // "swing" keys at 0, 1, 2 s; "lift" keys at 2 s plus 0, 0.5 and 1 s; the
    // shared time 2 s is one key frame.
    const double times[] = {0.0, 1.0, 2.0, 2.5, 3.0};
    // Swing gives 0, 1 and 2 s; lift gives 2, 2.5 and 3 s; the shared 2 s is counted once, leaving
    // 5 key frames.
    ASSERT_EQ(5u, model->animation.keyFrames.count);
    for (uint32_t index = 0; index < 5; ++index)
        EXPECT_NEAR(times[index], model->animation.keyFrames.buffer[index]->key, 1e-9);
    // Two takes of two channels each, every channel keyed at its take's times.
    ASSERT_EQ(4u, model->animation.channelKeyMaps.count);
    // The key is a key-frame index. Swing's two channels start at frame 0 (0 s) and lift's two at
    // frame 2 (2 s), and each channel has 3 keys.
    const int firstKey[] = {0, 0, 2, 2};
    for (uint32_t index = 0; index < 4; ++index)
    {
        const ChannelKeyMap* keys = model->animation.channelKeyMaps[index];
        ASSERT_EQ(3u, keys->count);
        EXPECT_EQ(firstKey[index], keys->buffer[0]->key);
    }
}
