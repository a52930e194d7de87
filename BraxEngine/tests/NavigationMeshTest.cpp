/*
 * Builds navigation meshes from NavigationTestLevel boxes and checks the agent settings turned
 * into cell counts, the drawable copy, paths on flat and walled floors, and what a failed build
 * leaves behind. Each test fills a level, runs Build through BuildCapturing so that anything
 * printed can be checked, then asks FindPath for routes. FindPath appends points to the vector it
 * is given, leaves it empty when it fails, and keeps answering from the last good build after a
 * failed one.
 */
#include "NavigationTestLevel.h"

#include <BraxEngine/NavigationMesh.h>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <string>

using BraxEngine::NavigationMesh;
using BraxEngineTest::NavigationTestLevel;

namespace
{
    // Standard output is captured around Build alone, so a test can require a good build to print
    // nothing and a failed one to print the error; output is overwritten on each call.
    bool BuildCapturing(NavigationMesh& mesh, NavigationTestLevel& level, std::string& output)
    {
        testing::internal::CaptureStdout();
        bool built = mesh.Build(level.list);
        output = testing::internal::GetCapturedStdout();
        return built;
    }

    // Only x and z count, so a path point is judged by where it lies across the floor, whatever
    // height the mesh gives it.
    float HorizontalDistance(glm::vec3 a, glm::vec3 b)
    {
        return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
    }
}

TEST(NavigationMesh, AgentValuesInCells)
{
    struct Case
    {
        float height, radius, climb;
        int heightCells, radiusCells, climbCells;
    };
    // The expected counts fit height and climb being rounded up to whole cells of 0.25 (1.1 / 0.25
    // = 4.4 gives 5, 0.3 / 0.25 = 1.2 gives 2) and radius being rounded down (0.85 / 0.25 = 3.4
    // gives 3, 0.75 gives exactly 3).
    const Case cases[] = {{2.0f, 0.85f, 0.25f, 8, 3, 1}, {2.0f, 0.75f, 0.25f, 8, 3, 1}, {1.1f, 0.5f, 0.3f, 5, 2, 2}};
    for (const Case& c : cases)
    {
        // Each case has its own radius, so the radius alone tells which case failed.
        SCOPED_TRACE(c.radius);
        NavigationTestLevel level;
        level.AddFloor(10, 10);
        NavigationMesh mesh;
        mesh.SetWalkableHeight(c.height);
        mesh.SetWalkableRadius(c.radius);
        mesh.SetWalkableClimb(c.climb);
        std::string output;
        // Whether the build succeeds is not checked here; only the cell values Build writes into
        // config are.
        BuildCapturing(mesh, level, output);
        EXPECT_EQ(c.heightCells, mesh.config.walkableHeight);
        EXPECT_EQ(c.radiusCells, mesh.config.walkableRadius);
        EXPECT_EQ(c.climbCells, mesh.config.walkableClimb);
        // The grid spans the floor alone: 10 units at 0.25 per cell.
        EXPECT_EQ(40, mesh.config.width);
        EXPECT_EQ(40, mesh.config.height);
    }
}

TEST(NavigationMesh, FlatBoxIsWalkable)
{
    NavigationTestLevel level;
    level.AddFloor(20, 20);
    NavigationMesh mesh;
    std::string output;
    ASSERT_TRUE(BuildCapturing(mesh, level, output)) << output;
    // A good build prints nothing at all.
    EXPECT_TRUE(output.empty()) << output;
    // The drawable copy: triangles on the floor's top, facing up.
    EXPECT_GT(mesh.visualisation.indexCount, 0u);
    EXPECT_EQ(0u, mesh.visualisation.indexCount % 3);
    // Each vertex takes 8 floats: offset 1 is checked as its height on the floor and offset 6 as
    // the value that is 1 for a face pointing straight up.
    for (uint32_t vertex = 0; vertex < mesh.visualisation.vertexCount; ++vertex)
    {
        EXPECT_NEAR(0.0f, mesh.visualisation.vertices[vertex * 8 + 1], 0.3f);
        EXPECT_EQ(1.0f, mesh.visualisation.vertices[vertex * 8 + 6]);
    }

    BraxCore::Vector<glm::vec3> path;
    path.PushBack(glm::vec3(99, 99, 99));  // appended to, never cleared
    // The marker stays first, then the start, any corners and the end, so a straight route already
    // gives at least 3 points.
    ASSERT_TRUE(mesh.FindPath({-8, 0, -8}, {8, 0, 8}, path));
    ASSERT_GE(path.count, 3u);
    EXPECT_EQ(glm::vec3(99, 99, 99), path[0]);
    EXPECT_LT(HorizontalDistance({-8, 0, -8}, path[1]), 0.01f);
    EXPECT_LT(HorizontalDistance({8, 0, 8}, path[path.count - 1]), 0.01f);
    // The loop starts at 1 to skip the marker; every real point lies at the floor's height.
    for (uint32_t index = 1; index < path.count; ++index)
        EXPECT_NEAR(0.0f, path[index].y, 0.3f);

    struct Case
    {
        const char* label;
        glm::vec3 start;
    };
    // The floor spans -10 to 10, so x = 40 is off it and y = 10 is far above it; both queries fail
    // and add nothing.
    const Case outOfReach[] = {{"far sideways", {40, 0, 0}}, {"far above", {0, 10, 0}}};
    for (const Case& c : outOfReach)
    {
        SCOPED_TRACE(c.label);
        BraxCore::Vector<glm::vec3> none;
        EXPECT_FALSE(mesh.FindPath(c.start, {0, 0, 0}, none));
        EXPECT_EQ(0u, none.count);
    }
}

TEST(NavigationMesh, TwoPointsInOnePolygonGiveBoth)
{
    NavigationTestLevel level;
    level.AddFloor(20, 20);
    NavigationMesh mesh;
    std::string output;
    ASSERT_TRUE(BuildCapturing(mesh, level, output));
    BraxCore::Vector<glm::vec3> path;
    // Both points lie in one polygon, so the path is exactly the start and the end with no corner
    // between them.
    ASSERT_TRUE(mesh.FindPath({0.1f, 0, 0.1f}, {0.2f, 0, 0.15f}, path));
    ASSERT_EQ(2u, path.count);
    EXPECT_LT(HorizontalDistance({0.1f, 0, 0.1f}, path[0]), 0.01f);
    EXPECT_LT(HorizontalDistance({0.2f, 0, 0.15f}, path[1]), 0.01f);
}

TEST(NavigationMesh, NoUsableGeometryFailsAndKeepsThePreviousMesh)
{
    NavigationTestLevel good;
    good.AddFloor(20, 20);
    NavigationMesh mesh;
    std::string output;
    // This first mesh is the one every failing build below must leave in place.
    ASSERT_TRUE(BuildCapturing(mesh, good, output));

    struct Case
    {
        const char* label;
        void (*fill)(NavigationTestLevel&);
    };
    const Case cases[] = {
        {"empty scene", [](NavigationTestLevel&) {}},
        {"only bodies with a mass", [](NavigationTestLevel& l) { l.AddBox({0, -0.5f, 0}, {10, 0.5f, 10}, 5.0f); }},
        {"only bodies kept out", [](NavigationTestLevel& l) { l.AddBox({0, -0.5f, 0}, {10, 0.5f, 10})->usedForNavigation = false; }},
        {"only ellipsoids",
         [](NavigationTestLevel& l) {
             // The box shape is swapped for an ellipsoid of the same extent, so only the kind of
             // shape differs from a usable floor.
             l.AddBox({0, -0.5f, 0}, {10, 0.5f, 10})->RemoveAllCollisionShapes();
             l.nodes.back()->GetComponent<BraxEngine::DynamicsComponent>()->AddEllipsoidCollisionShape(10, 1, 10, 0, 0, 0);
         }},
        {"a lone light far away", [](NavigationTestLevel& l) { l.list.Append(new BraxEngine::SceneNode); l.nodes.emplace_back(l.list.last->value); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        NavigationTestLevel level;
        c.fill(level);
        EXPECT_FALSE(BuildCapturing(mesh, level, output));
        EXPECT_NE(std::string::npos, output.find("NavigationMesh: Error creating Detour nav mesh data.")) << output;
        BraxCore::Vector<glm::vec3> path;
        // The query still succeeds on the 20 by 20 floor from the first build.
        EXPECT_TRUE(mesh.FindPath({-8, 0, -8}, {8, 0, 8}, path));
        EXPECT_LT(HorizontalDistance({8, 0, 8}, path[path.count - 1]), 0.01f);
    }

    NavigationMesh fresh;
    BraxCore::Vector<glm::vec3> path;
    // A mesh that was never built finds no path.
    EXPECT_FALSE(fresh.FindPath({0, 0, 0}, {1, 0, 1}, path));
}

TEST(NavigationMesh, WindingCorridorKeepsItsEndPoint)
{
    // A serpentine: four parallel lanes joined at alternate ends by walls that
    // leave gaps, so paths between lanes turn at every gap.
    NavigationTestLevel level;
    level.AddFloor(40, 40);
    // Walls stand at z = -15, -10 and so on up to 15, each 32 long: centred at x = -4 a wall spans
    // -20 to 12, leaving an 8 unit gap at the far end, and centred at x = 4 it spans -12 to 20,
    // leaving the gap at the near end.
    for (int wall = 0; wall < 7; ++wall)
    {
        float z = -15.0f + 5.0f * static_cast<float>(wall);
        float x = (wall % 2 == 0) ? -4.0f : 4.0f;
        level.AddBox({x, 1.5f, z}, {16.0f, 1.5f, 0.25f});
    }
    NavigationMesh mesh;
    std::string output;
    ASSERT_TRUE(BuildCapturing(mesh, level, output)) << output;

    // Pairs whose corridor of two triangles bends once: start, corner and end are
    // one point more than the corridor has polygons, and a path cut at the
    // corridor's length would lose its end point. Then many pairs at random.
    const glm::vec3 bending[][2] = {{{-11.471275f, 0, 9.549187f}, {-8.524102f, 0, 8.646418f}},
                                    {{-12.196933f, 0, 9.566216f}, {-9.224583f, 0, 8.631860f}},
                                    {{9.280018f, 0, 16.642067f}, {11.339574f, 0, 15.166443f}},
                                    {{-9.760128f, 0, -11.155413f}, {-11.742596f, 0, -10.818448f}}};
    for (const auto& pair : bending)
    {
        SCOPED_TRACE(pair[0].x);
        BraxCore::Vector<glm::vec3> path, onMesh;
        ASSERT_TRUE(mesh.FindPath(pair[0], pair[1], path));
        // Querying from the end to itself gives the point the path must finish on.
        ASSERT_TRUE(mesh.FindPath(pair[1], pair[1], onMesh));
        // Start, one corner and end: three points from a corridor of two polygons.
        EXPECT_EQ(3u, path.count);
        EXPECT_LT(glm::distance(onMesh[onMesh.count - 1], path[path.count - 1]), 0.01f);
    }

    // A fixed linear congruential sequence gives the same 300 pairs on every run; next takes 16
    // bits of the state over 65535, a value from 0 to 1.
    uint32_t state = 12345;
    auto next = [&state]() {
        state = state * 1103515245u + 12345u;
        return static_cast<float>((state >> 8) & 0xFFFF) / 65535.0f;
    };
    int paths = 0;
    for (int pair = 0; pair < 300; ++pair)
    {
        // Coordinates fall within -18 to 18, inside the floor's edges at -20 and 20.
        glm::vec3 start(-18 + 36 * next(), 0, -18 + 36 * next());
        glm::vec3 end(-18 + 36 * next(), 0, -18 + 36 * next());
        BraxCore::Vector<glm::vec3> path;
        // Pairs FindPath rejects are skipped; the count checked after the loop keeps too many
        // skips from passing the test.
        if (!mesh.FindPath(start, end, path))
            continue;
        ++paths;
        // A query from the end to itself gives the end's nearest point on the mesh.
        BraxCore::Vector<glm::vec3> onMesh;
        ASSERT_TRUE(mesh.FindPath(end, end, onMesh));
        ASSERT_GE(path.count, 2u);
        EXPECT_LT(glm::distance(onMesh[onMesh.count - 1], path[path.count - 1]), 0.01f) << "pair " << pair;
    }
    EXPECT_GT(paths, 200);
}

TEST(NavigationMesh, SteepBoxBlocksButCarriesNoSurface)
{
    NavigationTestLevel level;
    level.AddFloor(20, 20);
    // A tall pillar and a steep ramp: walls to walk around, nothing to walk on.
    level.AddBox({0, 2, 0}, {1, 2, 1});
    auto* ramp = level.AddBox({6, 1, 6}, {2, 0.2f, 2});
    // Tilted 50 degrees about x, the ramp is too steep to carry a walkable surface.
    ramp->GetNode()->SetOrientation(glm::angleAxis(glm::radians(50.0f), glm::vec3(1, 0, 0)));
    NavigationMesh mesh;
    std::string output;
    ASSERT_TRUE(BuildCapturing(mesh, level, output)) << output;
    BraxCore::Vector<glm::vec3> path;
    // Nothing is walkable on top of the pillar: a start there lands on the floor.
    if (mesh.FindPath({0, 4.1f, 0}, {-8, 0, -8}, path))
    {
        EXPECT_LT(path[0].y, 1.0f);
    }
    BraxCore::Vector<glm::vec3> around;
    // The straight line from x = -5 to 5 along z = 0 passes through the pillar, so a path around
    // it needs at least one corner.
    ASSERT_TRUE(mesh.FindPath({-5, 0, 0}, {5, 0, 0}, around));
    EXPECT_GE(around.count, 3u);  // turns around the pillar
}
