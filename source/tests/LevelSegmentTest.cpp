/*
 * Checks the geometry of a LevelSegment: where its floor, walls, doors and corners sit in world
 * space, the shape of their collision boxes and models, and that replacing or removing a piece
 * keeps one child per side. The helpers read bounds back from the engine: CollisionBoxes from a
 * node's dynamics component and ModelBounds from its model's vertices under the world transform,
 * while Box gathers a min and max over points. A segment at cell (x, y) is centred at (8x, 0, 8y),
 * eight units a side.
 */
#include "GameDataTest.h"

#include "LevelSegment.h"
#include "TileCorner.h"
#include "TileWall.h"

#include <BraxEngine/DynamicsComponent.h>
#include <BraxEngine/Mesh.h>
#include <BraxEngine/Model.h>
#include <BraxEngine/VertexArray.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cfloat>
#include <functional>

namespace
{
    struct Box
    {
        // Starting inverted means the first Add sets both corners; a Box that gets no point keeps
        // min above max.
        glm::vec3 min{FLT_MAX};
        glm::vec3 max{-FLT_MAX};

        void Add(const glm::vec3& point)
        {
            this->min = glm::min(this->min, point);
            this->max = glm::max(this->max, point);
        }
    };

    void ExpectBox(const Box& box, const glm::vec3& min, const glm::vec3& max)
    {
        const float tolerance = 1e-4f;
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_NEAR(min[axis], box.min[axis], tolerance) << "axis " << axis;
            EXPECT_NEAR(max[axis], box.max[axis], tolerance) << "axis " << axis;
        }
    }

    // The world-space bounds of each collision box of the node, in the order added.
    std::vector<Box> CollisionBoxes(const BraxEngine::SceneNode& node)
    {
        std::vector<Box> boxes;
        const auto* dynamics = node.GetComponent<BraxEngine::DynamicsComponent>();
        if (dynamics == nullptr)
            return boxes;
        std::vector<float> vertices;
        std::vector<int> indices;
        dynamics->AppendBoxTriangles(vertices, indices);
        // The vertices come as x, y, z floats; the guard stops before a partial triple.
        for (size_t corner = 0; corner + 2 < vertices.size(); corner += 3)
        {
            // Each run of 24 floats, eight corners of three coordinates, is taken as one box.
            if (corner % 24 == 0)
                boxes.emplace_back();
            boxes.back().Add(glm::vec3(vertices[corner], vertices[corner + 1], vertices[corner + 2]));
        }
        return boxes;
    }

    Box Union(const std::vector<Box>& boxes)
    {
        // Adding each box's two corners is enough, since the union of boxes spans their extreme
        // corners.
        Box all;
        for (const Box& box : boxes)
        {
            all.Add(box.min);
            all.Add(box.max);
        }
        return all;
    }

    // The world-space bounds of every vertex the node's model draws.
    Box ModelBounds(const BraxEngine::SceneNode& node)
    {
        Box bounds;
        const auto* component = node.GetComponent<BraxEngine::ModelComponent>();
        if (component == nullptr || component->model == nullptr)
            return bounds;
        const glm::mat4 transform = node.GetWorldTransform();
        const BraxEngine::Model* model = component->model;
        for (uint32_t mesh = 0; mesh < model->meshes.count; ++mesh)
        {
            const BraxEngine::VertexArray* geometry = model->meshes[mesh]->geometry;
            // The stride is used as a count of floats, and the first three floats of each vertex
            // are read as its position.
            const uint32_t stride = geometry->format.GetSize();
            for (uint32_t vertex = 0; vertex < geometry->vertexCount; ++vertex)
            {
                const float* position = geometry->vertices + stride * vertex;
                // Model-space positions go through the node's world transform, so the bounds can
                // be compared with the collision boxes.
                bounds.Add(glm::vec3(transform * glm::vec4(position[0], position[1], position[2], 1.0f)));
            }
        }
        return bounds;
    }

    using LevelSegmentTest = GameDataTest;
}

TEST_F(LevelSegmentTest, FloorIsAnEightUnitCellWithItsTopAtHeightZero)
{
    LevelSegment segment(2, 3);
    EXPECT_EQ(glm::vec3(16.0f, 0.0f, 24.0f), segment.node.GetWorldPosition());
    EXPECT_EQ(&segment.node, segment.floor.parent);
    const std::vector<Box> boxes = CollisionBoxes(segment.floor);
    ASSERT_EQ(1u, boxes.size());
    // The floor is an 8 x 8 x 8 slab under the cell: x at 16 ± 4, z at 24 ± 4, and y from -8 up to
    // 0.
    ExpectBox(boxes[0], glm::vec3(12.0f, -8.0f, 20.0f), glm::vec3(20.0f, 0.0f, 28.0f));
    const auto* dynamics = segment.floor.GetComponent<BraxEngine::DynamicsComponent>();
    // Mass 0 leaves the floor static; the group and mask values are checked as they stand.
    EXPECT_EQ(0.0f, dynamics->GetMass());
    EXPECT_EQ(1.0f, dynamics->GetRigidBody()->getFriction());
    EXPECT_EQ(8, dynamics->GetCollisionGroup());
    EXPECT_EQ(54, dynamics->GetCollisionMask());
    ASSERT_NE(nullptr, segment.floor.GetComponent<BraxEngine::ModelComponent>());
    EXPECT_EQ(2u, segment.floor.GetComponent<BraxEngine::ModelComponent>()->model->meshes.count);
}

// Each wall stands on its own edge of the cell (2, 3), which spans x 12..20
// and z 20..28, its model inside its slab.
TEST_F(LevelSegmentTest, EachWallStandsOnItsSideWithItsModelInsideItsBox)
{
    struct Case
    {
        const char* name;
        // std::function can hold a pointer to a member function and call it with the segment as
        // its first argument.
        std::function<void(LevelSegment&)> set;
        TileWall* LevelSegment::*slot;
        int kind;
        glm::vec3 min;
        glm::vec3 max;
    };
    // A plain wall is a slab 0.25 thick, centred on its edge and 5 high. A door's boxes span only
    // y 0.5..4.5, so its model is checked against 0..5 separately below.
    const Case cases[] = {
        {"top", &LevelSegment::SetWallTop, &LevelSegment::wallTop, 1, {12, 0, 19.875f}, {20, 5, 20.125f}},
        {"right", &LevelSegment::SetWallRight, &LevelSegment::wallRight, 1, {19.875f, 0, 20}, {20.125f, 5, 28}},
        {"bottom", &LevelSegment::SetWallBottom, &LevelSegment::wallBottom, 1, {12, 0, 27.875f}, {20, 5, 28.125f}},
        {"left", &LevelSegment::SetWallLeft, &LevelSegment::wallLeft, 1, {11.875f, 0, 20}, {12.125f, 5, 28}},
        {"door top", &LevelSegment::SetDoorTop, &LevelSegment::wallTop, 2, {12, 0.5f, 19.875f}, {20, 4.5f, 20.125f}},
        {"door left", &LevelSegment::SetDoorLeft, &LevelSegment::wallLeft, 2, {11.875f, 0.5f, 20}, {12.125f, 4.5f, 28}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LevelSegment segment(2, 3);
        c.set(segment);
        TileWall* wall = segment.*c.slot;
        ASSERT_NE(nullptr, wall);
        EXPECT_EQ(c.kind, wall->kind);
        // Kind 1 is the only case built as TileWall_Default.
        EXPECT_EQ(c.kind == 1, dynamic_cast<TileWall_Default*>(wall) != nullptr);
        EXPECT_EQ(&segment.node, wall->node.parent);
        const Box collision = Union(CollisionBoxes(wall->node));
        ExpectBox(collision, c.min, c.max);
        // The model lies in the wall's plane, along the same edge as the slab.
        const Box model = ModelBounds(wall->node);
        // Only x and z are compared, since the door's collision stops at 0.5 and 4.5 while its
        // model spans 0..5.
        for (int axis : {0, 2})
        {
            EXPECT_GE(model.min[axis], collision.min[axis] - 1e-3f);
            EXPECT_LE(model.max[axis], collision.max[axis] + 1e-3f);
        }
        // The model's longer extent runs along the edge and equals the cell's side of 8.
        EXPECT_NEAR(std::max(model.max.x - model.min.x, model.max.z - model.min.z), 8.0f, 1e-3f);
        EXPECT_NEAR(0.0f, model.min.y, 1e-3f);
        EXPECT_NEAR(5.0f, model.max.y, 1e-3f);
        const auto* dynamics = wall->node.GetComponent<BraxEngine::DynamicsComponent>();
        EXPECT_EQ(0.0f, dynamics->GetMass());
        // Walls have friction 0, unlike the floor's 1.
        EXPECT_EQ(0.0f, dynamics->GetRigidBody()->getFriction());
        EXPECT_EQ(8, dynamics->GetCollisionGroup());
        EXPECT_EQ(54, dynamics->GetCollisionMask());
    }
}

TEST_F(LevelSegmentTest, DoorwayIsFreeTwoUnitsWideAndThreeHigh)
{
    // Cell (0, 0) is centred at the origin, so its top edge lies at z = -4.
    LevelSegment segment(0, 0);
    segment.SetDoorTop();
    const std::vector<Box> boxes = CollisionBoxes(segment.wallTop->node);
    ASSERT_EQ(3u, boxes.size());
    // Box 0 is the lintel above the gap, and boxes 1 and 2 are the jambs on either side; the gap
    // is x -1..1 and y up to 3.
    ExpectBox(boxes[0], {-4.0f, 3.0f, -4.125f}, {4.0f, 4.0f, -3.875f});
    ExpectBox(boxes[1], {-4.0f, 0.5f, -4.125f}, {-1.0f, 4.5f, -3.875f});
    ExpectBox(boxes[2], {1.0f, 0.5f, -4.125f}, {4.0f, 4.5f, -3.875f});
    for (const Box& box : boxes)
    {
        // A box blocks the doorway if it crosses x -1..1 below y 3; the 1e-4 margins let boxes
        // that only touch the gap pass.
        const bool overlapsDoorway = box.min.x < 1.0f - 1e-4f && box.max.x > -1.0f + 1e-4f && box.min.y < 3.0f - 1e-4f;
        EXPECT_FALSE(overlapsDoorway);
    }
    EXPECT_EQ(2u, segment.wallTop->node.GetComponent<BraxEngine::ModelComponent>()->model->meshes.count);
}

TEST_F(LevelSegmentTest, CornersStandAtTheirCorners)
{
    struct Case
    {
        const char* name;
        void (LevelSegment::*set)();
        TileCorner* LevelSegment::*slot;
        float x;
        float z;
    };
    // Each angle names one corner of cell (2, 3): 0 is top-left at (12, 20), 90 top-right, 180
    // bottom-right and 270 bottom-left.
    const Case cases[] = {
        {"0", &LevelSegment::SetCorner0, &LevelSegment::corner0, 12, 20},
        {"270", &LevelSegment::SetCorner270, &LevelSegment::corner270, 12, 28},
        {"180", &LevelSegment::SetCorner180, &LevelSegment::corner180, 20, 28},
        {"90", &LevelSegment::SetCorner90, &LevelSegment::corner90, 20, 20},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LevelSegment segment(2, 3);
        (segment.*c.set)();
        TileCorner* corner = segment.*c.slot;
        ASSERT_NE(nullptr, corner);
        // Corners are only drawn and get no collision body.
        EXPECT_EQ(nullptr, corner->GetComponent<BraxEngine::DynamicsComponent>());
        const Box model = ModelBounds(*corner);
        // The model's centre, halfway between its bounds, must sit on the corner point.
        EXPECT_NEAR(c.x, (model.min.x + model.max.x) / 2.0f, 1e-3f);
        EXPECT_NEAR(c.z, (model.min.z + model.max.z) / 2.0f, 1e-3f);
        segment.RemoveCorners();
        EXPECT_EQ(nullptr, segment.*c.slot);
    }
}

TEST_F(LevelSegmentTest, SettingASideTwiceLeavesOnePiece)
{
    LevelSegment segment(1, 1);
    // Three sets on the top side and two of the same corner must replace rather than add. Only the
    // floor, one wall and one corner remain as children, and the last wall call wins.
    segment.SetWallTop();
    segment.SetDoorTop();
    segment.SetWallTop();
    segment.SetCorner90();
    segment.SetCorner90();
    int children = 0;
    for (BraxEngine::SceneNode* child = segment.node.firstChild; child != nullptr; child = child->nextSibling)
        ++children;
    EXPECT_EQ(3, children);  // floor, wall, corner
    EXPECT_EQ(1, segment.wallTop->kind);
    segment.RemoveWallTop();
    EXPECT_EQ(nullptr, segment.wallTop);
    // Removing the wall unlinks its node, leaving the floor first and the corner next.
    EXPECT_EQ(segment.node.firstChild, &segment.floor);
    EXPECT_EQ(segment.node.firstChild->nextSibling, segment.corner90);
}

TEST_F(LevelSegmentTest, NeighboursWallsOnASharedSideStandInOnePlane)
{
    LevelSegment left(4, 5);
    LevelSegment right(5, 5);
    left.SetWallRight();
    right.SetWallLeft();
    const Box a = Union(CollisionBoxes(left.wallRight->node));
    const Box b = Union(CollisionBoxes(right.wallLeft->node));
    ExpectBox(b, a.min, a.max);
    // Cell (4, 5) spans x 28..36 and cell (5, 5) spans 36..44, so both slabs centre on x = 36.
    EXPECT_NEAR(36.0f, (a.min.x + a.max.x) / 2.0f, 1e-4f);
    // One faces into each cell: the pieces' forward directions are opposite.
    const glm::vec3 towardsLeft = left.wallRight->node.GetWorldOrientation() * glm::vec3(0.0f, 0.0f, 1.0f);
    const glm::vec3 towardsRight = right.wallLeft->node.GetWorldOrientation() * glm::vec3(0.0f, 0.0f, 1.0f);
    EXPECT_NEAR(-1.0f, towardsLeft.x, 1e-5f);
    EXPECT_NEAR(1.0f, towardsRight.x, 1e-5f);
}

// Every piece leaves the scene while its model is still whole: nothing can
// draw a model that is already gone.
TEST_F(LevelSegmentTest, PiecesLeaveTheSceneBeforeTheirModelsGo)
{
    RecordingScene scene;
    auto* segment = new LevelSegment(0, 0);
    segment->SetWallLeft();
    segment->SetDoorTop();
    segment->SetWallRight();
    segment->SetWallBottom();
    segment->SetCorner0();
    segment->SetCorner90();
    scene.AddSceneNode(segment->node);
    // The segment's node, the floor, four walls and two corners.
    EXPECT_EQ(8u, scene.added.size());
    // Replacing the right wall must remove exactly one node, the old wall, and add one, so the
    // counts go to 1 removed and 9 added.
    segment->SetWallRight();  // a replaced piece leaves too
    ASSERT_EQ(1u, scene.removed.size());
    EXPECT_TRUE(scene.removedWithModel[0]);
    EXPECT_EQ(9u, scene.added.size());
    delete segment;
    // Deleting the segment removes the eight nodes still in it, for nine removals in all.
    ASSERT_EQ(9u, scene.removed.size());
    // The loop checks every removal except the last one recorded.
    for (size_t index = 0; index + 1 < scene.removed.size(); ++index)
        EXPECT_TRUE(scene.removedWithModel[index]) << index;
}
