// Building the navigation mesh of a generated-level-sized set of boxes, beside a
// plain Recast/Detour build of the same triangles with the same settings, and
// path queries across the result.

#include <BraxCore/List.h>
#include <BraxEngine/DynamicsComponent.h>
#include <BraxEngine/NavigationMesh.h>
#include <BraxEngine/SceneNode.h>

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
    // 10 x 10 cells of 8 x 8 units: a floor slab per cell, walls along the cell
    // borders, each inner border open, walled, or walled with a doorway (two wall
    // pieces and a lintel box above the gap).
    struct Level
    {
        // Owns every box's scene node. Each unique_ptr keeps its node at one address while the
        // vector grows, so the raw pointers in list stay valid for the level's life.
        std::vector<std::unique_ptr<BraxEngine::SceneNode>> nodes;
        // The node list handed to NavigationMesh::Build, in the order the boxes were added.
        BraxCore::List<BraxEngine::SceneNode*> list;
        int boxes = 0;

        // Adds one box at (x, y, z) whose collision shape has half extents hx, hy and hz, so its
        // full size is twice each.
        void AddBox(float x, float y, float z, float hx, float hy, float hz)
        {
            nodes.push_back(std::make_unique<BraxEngine::SceneNode>());
            nodes.back()->SetPosition(x, y, z);
            nodes.back()->AddComponent<BraxEngine::DynamicsComponent>()->AddBoxCollisionShape(hx, hy, hz, 0, 0, 0);
            list.Append(nodes.back().get());
            ++boxes;
        }

        // A border piece centred at (x, z), 8 units long along x (or z when turned).
        void AddBorder(float x, float z, bool alongX, int kind)
        {
            // Wall pieces are centred at height 1.5 with a half-height of 1.5, so each stands from
            // 0 to 3, on the floor's top.
            const float height = 1.5f, thickness = 0.25f;
            auto piece = [&](float offset, float halfLength, float y, float halfHeight) {
                if (alongX)
                    AddBox(x + offset, y, z, halfLength, halfHeight, thickness);
                else
                    AddBox(x, y, z + offset, thickness, halfHeight, halfLength);
            };
            // Kind 0 adds nothing and leaves the border open. Kind 1 is one piece of half-length
            // 4, covering the full 8 units.
            if (kind == 1)
                piece(0, 4, height, height);
            else if (kind == 2)
            {
                // The side pieces cover offsets 1.5 to 4 and -4 to -1.5, leaving a 3-unit doorway.
                // The lintel's half-length of 1.5 spans exactly that gap, and it sits from 2.5 to
                // 3.0 high, so the opening is 2.5 tall.
                piece(-2.75f, 1.25f, height, height);
                piece(2.75f, 1.25f, height, height);
                piece(0, 1.5f, 2.75f, 0.25f);
            }
        }

        Level()
        {
            // A fixed seed and a linear congruential step make the same level on every run; next
            // yields 0 to 9 from the state's upper bits.
            uint32_t state = 7;
            auto next = [&state]() {
                state = state * 1103515245u + 12345u;
                return (state >> 16) % 10;
            };
            // 100 floor slabs, each 8 x 8 and 0.5 thick with its top at y = 0, centred at
            // multiples of 8, so the floor spans -4 to 76 on x and z.
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 10; ++x)
                    AddBox(8.0f * x, -0.25f, 8.0f * y, 4, 0.25f, 4);
            for (int line = 0; line <= 10; ++line)
            {
                for (int cell = 0; cell < 10; ++cell)
                {
                    // Outer lines are always solid walls, closing the level. Each step still draws
                    // two values, so the sequence advances the same way whatever the line.
                    bool outer = line == 0 || line == 10;
                    uint32_t r = next();
                    // r of 0 to 3 gives an open border (4 in 10), 4 to 6 a wall (3 in 10), and 7
                    // to 9 a doorway (3 in 10).
                    int kind = outer ? 1 : (r < 4 ? 0 : (r < 7 ? 1 : 2));
                    float along = 8.0f * cell, across = 8.0f * line - 4.0f;
                    AddBorder(along, across, true, kind);
                    r = next();
                    kind = outer ? 1 : (r < 4 ? 0 : (r < 7 ? 1 : 2));
                    AddBorder(across, along, false, kind);
                }
            }
        }

        // Appends every box's triangles, through its DynamicsComponent, into one shared vertex and
        // index list for the plain build.
        void Triangles(std::vector<float>& vertices, std::vector<int>& indices) const
        {
            for (const auto& node : nodes)
                node->GetComponent<BraxEngine::DynamicsComponent>()->AppendBoxTriangles(vertices, indices);
        }
    };

    const Level& GetLevel()
    {
        // Built once, at the first call, and shared by all three benchmarks. Each benchmark calls
        // it before its timed loop, so the level's construction is never timed.
        static Level level;
        return level;
    }

    // The same steps and settings as the engine's build, straight over Recast and Detour.
    bool PlainBuild(const std::vector<float>& vertices, const std::vector<int>& indices)
    {
        rcConfig cfg;
        // Zeroing first leaves every field not set below at 0, such as borderSize and maxEdgeLen.
        std::memset(&cfg, 0, sizeof(cfg));
        cfg.cs = 0.25f;
        cfg.ch = 0.25f;
        cfg.walkableSlopeAngle = 27.5f;
        // Height, climb and radius are counted in cells of 0.25: 8 cells is 2 units of height, and
        // 1 cell is 0.25 of climb.
        cfg.walkableHeight = 8;
        cfg.walkableClimb = 1;
        cfg.walkableRadius = 3;
        cfg.maxSimplificationError = 2.0f;
        cfg.minRegionArea = 64;
        cfg.mergeRegionArea = 400;
        // With 3 vertices per polygon, the mesh is made of triangles only.
        cfg.maxVertsPerPoly = 3;
        cfg.detailSampleDist = 1.0f;
        cfg.detailSampleMaxError = 1.0f;
        int nv = static_cast<int>(vertices.size() / 3), nt = static_cast<int>(indices.size() / 3);
        rcCalcBounds(vertices.data(), nv, cfg.bmin, cfg.bmax);
        // The grid covers the level's bounds at 0.25 units per cell; the level is about 80 units
        // wide, so the grid has some 320 cells per side.
        rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
        rcContext ctx(true);
        rcHeightfield* hf = rcAllocHeightfield();
        rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch);
        // Areas start at 0, the null area. rcMarkWalkableTriangles marks those whose slope is
        // within 27.5 degrees as walkable.
        std::vector<unsigned char> areas(static_cast<size_t>(nt), 0);
        rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, vertices.data(), nv, indices.data(), nt, areas.data());
        rcRasterizeTriangles(&ctx, vertices.data(), nv, indices.data(), areas.data(), nt, *hf, cfg.walkableClimb);
        // Ledges and low spans are filtered before the compact heightfield is built, which keeps
        // them out of the regions and so out of the mesh.
        rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
        rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
        rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
        rcCompactHeightfield* chf = rcAllocCompactHeightfield();
        rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf);
        rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf);
        rcBuildDistanceField(&ctx, *chf);
        rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
        rcContourSet* cset = rcAllocContourSet();
        rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset, RC_CONTOUR_TESS_WALL_EDGES);
        rcPolyMesh* pmesh = rcAllocPolyMesh();
        rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh);
        rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
        rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh);
        // Walkable polygons get area 1 and flag 1; all others keep the values rcBuildPolyMesh gave
        // them.
        for (int i = 0; i < pmesh->npolys; ++i)
            if (pmesh->areas[i] == RC_WALKABLE_AREA)
            {
                pmesh->areas[i] = 1;
                pmesh->flags[i] = 1;
            }
        dtNavMeshCreateParams params;
        std::memset(&params, 0, sizeof(params));
        params.verts = pmesh->verts;
        params.vertCount = pmesh->nverts;
        params.polys = pmesh->polys;
        params.polyFlags = pmesh->flags;
        params.polyAreas = pmesh->areas;
        params.polyCount = pmesh->npolys;
        params.nvp = pmesh->nvp;
        params.detailMeshes = dmesh->meshes;
        params.detailVerts = dmesh->verts;
        params.detailVertsCount = dmesh->nverts;
        params.detailTris = dmesh->tris;
        params.detailTriCount = dmesh->ntris;
        rcVcopy(params.bmin, pmesh->bmin);
        rcVcopy(params.bmax, pmesh->bmax);
        // Detour's parameters are in world units: 2.0 of height and 0.25 of climb match the 8 and
        // 1 cells above.
        params.walkableHeight = 2.0f;
        params.walkableRadius = 0.85f;
        params.walkableClimb = 0.25f;
        params.cs = cfg.cs;
        params.ch = cfg.ch;
        params.buildBvTree = true;
        unsigned char* data = nullptr;
        int size = 0;
        // ok chains every step. If dtCreateNavMeshData fails, init is skipped by short-circuit.
        // DT_TILE_FREE_DATA hands data to the mesh, so dtFreeNavMesh releases it.
        bool ok = dtCreateNavMeshData(&params, &data, &size);
        dtNavMesh* mesh = dtAllocNavMesh();
        ok = ok && !dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA));
        dtNavMeshQuery* query = dtAllocNavMeshQuery();
        ok = ok && !dtStatusFailed(query->init(mesh, 512));
        // Everything is freed in reverse order of allocation whatever ok is, so each call starts
        // from no Recast or Detour objects of its own.
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
        rcFreePolyMeshDetail(dmesh);
        rcFreePolyMesh(pmesh);
        rcFreeContourSet(cset);
        rcFreeCompactHeightfield(chf);
        rcFreeHeightField(hf);
        return ok;
    }

    void BM_NavigationMeshBuild(benchmark::State& state)
    {
        const Level& level = GetLevel();
        // Each iteration constructs, builds and destroys its own mesh, so the teardown is timed
        // along with Build.
        for (auto _ : state)
        {
            BraxEngine::NavigationMesh mesh;
            bool built = mesh.Build(level.list);
            if (!built)
                state.SkipWithError("build failed");
            benchmark::DoNotOptimize(built);
        }
        // boxes counts the 100 floor slabs plus the wall pieces drawn for the 220 borders: one per
        // wall, three per doorway, none for an open border.
        state.counters["boxes"] = level.boxes;
    }
    BENCHMARK(BM_NavigationMeshBuild)->Unit(benchmark::kMillisecond);

    void BM_PlainRecastDetourBuild(benchmark::State& state)
    {
        std::vector<float> vertices;
        std::vector<int> indices;
        // The triangles are gathered once, untimed; each iteration times only PlainBuild over
        // them.
        GetLevel().Triangles(vertices, indices);
        for (auto _ : state)
        {
            bool built = PlainBuild(vertices, indices);
            if (!built)
                state.SkipWithError("build failed");
            benchmark::DoNotOptimize(built);
        }
        state.counters["triangles"] = static_cast<double>(indices.size() / 3);
    }
    BENCHMARK(BM_PlainRecastDetourBuild)->Unit(benchmark::kMillisecond);

    void BM_NavigationMeshThousandPaths(benchmark::State& state)
    {
        BraxEngine::NavigationMesh mesh;
        // The mesh is built once, untimed, so only the queries are measured.
        if (!mesh.Build(GetLevel().list))
        {
            state.SkipWithError("build failed");
            return;
        }
        std::vector<glm::vec3> points;
        uint32_t seed = 99;
        // Makes 2,000 points from a seeded generator. (seed >> 8) % 7600 / 100 - 2 gives -2.00 to
        // 73.99 in steps of 0.01, keeping each point 2 units inside the floor's outer edge, at y =
        // 0.
        for (int i = 0; i < 2000; ++i)
        {
            seed = seed * 1103515245u + 12345u;
            float x = static_cast<float>((seed >> 8) % 7600) / 100.0f - 2.0f;
            seed = seed * 1103515245u + 12345u;
            float z = static_cast<float>((seed >> 8) % 7600) / 100.0f - 2.0f;
            points.emplace_back(x, 0.0f, z);
        }
        int found = 0;
        BraxCore::Vector<glm::vec3> path(256);
        for (auto _ : state)
        {
            // Every iteration runs the same 1,000 pairs, from point 2i to point 2i + 1, reusing
            // one path buffer that is emptied before each query.
            for (int i = 0; i < 1000; ++i)
            {
                path.Clear();
                found += mesh.FindPath(points[2 * i], points[2 * i + 1], path) ? 1 : 0;
            }
        }
        // found sums over all iterations, and kAvgIterations divides it by their count, giving
        // paths found per 1,000 queries.
        state.counters["found"] = benchmark::Counter(found, benchmark::Counter::kAvgIterations);
    }
    BENCHMARK(BM_NavigationMeshThousandPaths)->Unit(benchmark::kMillisecond);
}
