#include "ModelTestSupport.h"

#include <BraxEngine/Bone.h>
#include <BraxEngine/Model.h>
#include <BraxEngine/ModelDefinition.h>
#include <BraxEngine/Renderer.h>
#include <BraxEngine/Startup.h>
#include <BraxEngine/VertexArray.h>

#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <BulletCollision/Gimpact/btGImpactShape.h>

#include <cmath>
#include <memory>

using namespace BraxEngine;

namespace
{
    std::unique_ptr<Model> LoadSkinned()
    {
        return std::unique_ptr<Model>(ModelLibrary::LoadFromFile(TestModelPath("skinned-two-takes.dae").c_str()));
    }

    void Play(Model& model, uint32_t start, uint32_t end, bool loop)
    {
        AnimationSequence sequence;
        sequence.AddFrame(start, end, 0.041, loop);
        model.animation.Play(sequence);
    }

    // Where a rest-pose vertex of the column should be: the bottom ring follows
    // Root, the top ring Arm, the middle ring half of each. Root stands at
    // rootHeight; Arm, 1 above Root, is turned armDegrees about +z.
    glm::vec3 ExpectedColumnVertex(const glm::vec3& rest, float rootHeight, float armDegrees)
    {
        const float angle = glm::radians(armDegrees);
        const glm::vec3 byRoot = rest + glm::vec3(0, rootHeight, 0);
        // Arm's skinning: translate(0, 1 + rootHeight, 0) x turn x translate(0, -1, 0).
        const glm::vec3 local = rest - glm::vec3(0, 1, 0);
        const glm::vec3 byArm(local.x * std::cos(angle) - local.y * std::sin(angle),
                              local.x * std::sin(angle) + local.y * std::cos(angle) + 1 + rootHeight, local.z);
        if (rest.y < 0.5f)
            return byRoot;
        if (rest.y > 1.5f)
            return byArm;
        return 0.5f * (byRoot + byArm);
    }

    void ExpectColumnPose(Model& model, float rootHeight, float armDegrees)
    {
        const Mesh* column = model.meshes[0];
        VertexArray* drawn = model.meshes[0]->UpdateSkinnedGeometry();
        ASSERT_NE(column->geometry, drawn);
        for (uint32_t vertex = 0; vertex < column->geometry->vertexCount; ++vertex)
        {
            const float* rest = column->geometry->vertices + 14 * vertex;
            const float* posed = drawn->vertices + 14 * vertex;
            glm::vec3 expected = ExpectedColumnVertex(glm::vec3(rest[0], rest[1], rest[2]), rootHeight, armDegrees);
            EXPECT_NEAR(expected.x, posed[0], 1e-5f) << vertex;
            EXPECT_NEAR(expected.y, posed[1], 1e-5f) << vertex;
            EXPECT_NEAR(expected.z, posed[2], 1e-5f) << vertex;
        }
    }
}

TEST_F(ModelLibraryTest, SkinnedPoseAtKnownTimesMatchesTheBonesMotion)
{
    std::unique_ptr<Model> model = LoadSkinned();
    ASSERT_NE(nullptr, model);
    ASSERT_EQ(24u * 2, model->meshes[0]->geometry->vertexCount);

    // "swing" from key frame 0: the time starts at 0 and runs with the steps.
    struct Step { double step; double time; float armDegrees; };
    const Step swing[] = {
        {0.5, 0.5, 45.0f},   // halfway from 0 to 90 degrees
        {0.25, 0.75, 67.5f},
        {0.75, 1.5, 45.0f},  // on the way back
        {1.0, 2.5, 0.0f},    // past the end without a loop: the last key frame
    };
    Play(*model, 0, 2, false);
    EXPECT_DOUBLE_EQ(0.0, model->animation.time);
    for (const Step& step : swing)
    {
        SCOPED_TRACE(step.time);
        model->Update(step.step);
        EXPECT_DOUBLE_EQ(step.time, model->animation.time);
        ExpectColumnPose(*model, 0.0f, step.armDegrees);
    }

    // "lift" follows at 2 s. Played from key frame 1 (1 s), whose item lasts
    // from the timeline's start, the time starts 1 s in, at key frame 2 (2 s,
    // lift's start); lift's keys have Root at y = 0, 1, 0 and Arm at rest.
    Play(*model, 1, 4, false);
    EXPECT_DOUBLE_EQ(1.0, model->animation.time);
    const struct { double step; float rootHeight; } lift[] = {
        {0.25, 0.5f},  // x = 1.25: halfway from key frame 2 to 3
        {0.25, 1.0f},  // x = 1.5: key frame 3 itself
        {0.25, 0.5f},  // x = 1.75: halfway from 3 to 4
        {5.0, 0.0f},   // held at the end
    };
    for (const auto& step : lift)
    {
        SCOPED_TRACE(model->animation.time + step.step);
        model->Update(step.step);
        ExpectColumnPose(*model, step.rootHeight, 0.0f);
    }
}

TEST_F(ModelLibraryTest, UpdateAdvancesByTheScaledStepAndOnlySkinnedMeshesMove)
{
    std::unique_ptr<Model> model = LoadSkinned();
    ASSERT_NE(nullptr, model);
    // Before anything plays every skinning matrix is the identity.
    for (uint32_t index = 0; index < model->bones.count; ++index)
        EXPECT_EQ(glm::mat4(1.0f), model->bones.buffer[index]->value->skinningMatrix);

    Play(*model, 0, 2, true);
    model->Update(0.5);
    EXPECT_DOUBLE_EQ(0.5, model->animation.time);
    model->playbackSpeed = 0.5;
    model->Update(0.5);
    EXPECT_DOUBLE_EQ(0.75, model->animation.time);

    // The marker has no weights: it is drawn from its geometry, untouched.
    Mesh* marker = model->meshes[1];
    const bool changedBefore = marker->geometry->verticesChanged;
    EXPECT_EQ(marker->geometry, marker->UpdateSkinnedGeometry());
    EXPECT_EQ(changedBefore, marker->geometry->verticesChanged);
}

TEST_F(ModelLibraryTest, SkinnedArraysAreKeptPerFrameIndexAndTheGeometryIsOnlyRead)
{
    std::unique_ptr<Model> model = LoadSkinned();
    ASSERT_NE(nullptr, model);
    Mesh* column = model->meshes[0];
    column->geometry->verticesChanged = false;

    VertexArray* arrays[2];
    for (int frame = 0; frame < 2; ++frame)
    {
        arrays[Renderer::GetFrameIndex()] = column->UpdateSkinnedGeometry();
        EXPECT_FALSE(arrays[Renderer::GetFrameIndex()]->verticesMapped);
        EXPECT_TRUE(arrays[Renderer::GetFrameIndex()]->verticesChanged);
        Renderer::SwapRCQueues();
    }
    EXPECT_EQ(column->skinning->skinnedGeometry[0], arrays[0]);
    EXPECT_EQ(column->skinning->skinnedGeometry[1], arrays[1]);
    EXPECT_NE(arrays[0], arrays[1]);
    EXPECT_EQ(2, arrays[0]->usage);
    // Reading the shared geometry neither maps it nor marks it for another upload.
    EXPECT_FALSE(column->geometry->verticesMapped);
    EXPECT_FALSE(column->geometry->verticesChanged);
}

TEST_F(ModelLibraryTest, DeletedModelsHandTheirSkinnedArraysToTheCollector)
{
    std::unique_ptr<Model> model = LoadSkinned();
    ASSERT_NE(nullptr, model);
    const size_t before = GarbageCollector::vertexArrays.root == nullptr ? 0 : 1;
    EXPECT_EQ(0u, before);
    model.reset();
    uint32_t waiting = 0;
    for (auto* item = GarbageCollector::vertexArrays.root; item != nullptr; item = item->next)
        ++waiting;
    EXPECT_EQ(2u, waiting);
}

// The game deletes its last models after its last frame: nothing collects
// after that but the engine's shut-down.
TEST_F(ModelLibraryTest, EngineShutdownDeletesTheSkinnedArraysOfModelsDeletedLast)
{
    std::unique_ptr<Model> model = LoadSkinned();
    ASSERT_NE(nullptr, model);
    model.reset();
    ASSERT_NE(nullptr, GarbageCollector::vertexArrays.root);
    BraxEngine::Shutdown();
    EXPECT_EQ(nullptr, GarbageCollector::vertexArrays.root);
}

TEST_F(ModelLibraryTest, CollisionShapeReadsTheGeometryInPlace)
{
    std::unique_ptr<Model> model(ModelLibrary::LoadFromFile(TestModelPath("static-two-meshes.dae").c_str()));
    ASSERT_NE(nullptr, model);
    Mesh* base = model->meshes[0];
    base->geometry->verticesChanged = false;
    base->geometry->indicesChanged = false;

    for (float scale : {1.0f, 2.0f})
    {
        SCOPED_TRACE(scale);
        std::unique_ptr<btGImpactMeshShape> shape(base->CreateCollisionShape(glm::vec3(scale)));
        ASSERT_NE(nullptr, shape);
        EXPECT_EQ(static_cast<btStridingMeshInterface*>(base->collisionMeshInterface), shape->getMeshInterface());
        btVector3 low, high;
        btTransform identity;
        identity.setIdentity();
        shape->getAabb(identity, low, high);
        // The base box spans x -1..1 and y 0..1, scaled.
        EXPECT_NEAR(-scale, low.x(), 0.05f * scale);
        EXPECT_NEAR(scale, high.x(), 0.05f * scale);
        EXPECT_NEAR(0.0f, low.y(), 0.05f * scale);
        EXPECT_NEAR(scale, high.y(), 0.05f * scale);
    }
    EXPECT_FALSE(base->geometry->verticesMapped);
    EXPECT_FALSE(base->geometry->verticesChanged);
    EXPECT_FALSE(base->geometry->indicesChanged);
}
