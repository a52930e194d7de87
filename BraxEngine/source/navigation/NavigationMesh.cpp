/*
 * Builds a navigation mesh for walking agents from static box geometry, and finds paths on it.
 * Build gathers triangles from the scene nodes whose dynamics component is used for navigation,
 * has zero mass and is not excluded. BuildFromTriangles runs them through Recast's stages
 * (heightfield, filters, compact heightfield, regions, contours, polygon mesh, detail mesh) and
 * hands the result to Detour as a single tile. The Detour mesh and query replace the old ones only
 * once both are ready, after which RebuildVisualisation refills the renderable mesh from the new
 * tiles. FindPath answers false while there is no query.
 */
#include <BraxEngine/NavigationMesh.h>

#include <BraxEngine/DefaultScene.h>
#include <BraxEngine/DynamicsComponent.h>
#include <BraxEngine/Log.h>
#include <BraxEngine/MeshBuilder.h>
#include <BraxEngine/SceneNode.h>

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace BraxEngine
{
    namespace
    {
        // Capacity of the polygon corridor that FindPath passes to findPath as its limit; it also
        // sizes the array of straight-path points.
        const int maxCorridorPolygons = 128;
        // Number of search nodes the query may hold at once, given to the query's init.
        const int queryNodePool = 512;

        // These deleters let unique_ptr free Recast and Detour objects with their libraries' own
        // functions, so that every early return in BuildFromTriangles releases what the build has
        // made so far.
        struct HeightfieldDeleter
        {
            void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
        };
        struct CompactDeleter
        {
            void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
        };
        struct ContourDeleter
        {
            void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
        };
        struct NavMeshDeleter
        {
            void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
        };
        struct QueryDeleter
        {
            void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
        };
    }

    NavigationMesh::NavigationMesh()
    {
        // Zeroed first, so that every field not set here starts at 0. cs and ch are the cell width
        // and height in world units, and each build converts the walkable sizes into cells with
        // them. maxVertsPerPoly 3 makes every polygon a triangle. minRegionArea and
        // mergeRegionArea count cells: 64 cells is 8 by 8, or 2 m by 2 m at 0.25.
        std::memset(&this->config, 0, sizeof(this->config));
        this->config.cs = 0.25f;
        this->config.ch = 0.25f;
        this->config.maxSimplificationError = 2.0f;
        this->config.minRegionArea = 64;
        this->config.mergeRegionArea = 400;
        this->config.maxVertsPerPoly = 3;
        this->config.detailSampleDist = 1.0f;
        this->config.detailSampleMaxError = 1.0f;
        this->config.maxEdgeLen = 0;
        this->config.borderSize = 0;
    }

    NavigationMesh::~NavigationMesh()
    {
        rcFreePolyMesh(this->polyMesh);
        rcFreePolyMeshDetail(this->detailMesh);
        dtFreeNavMesh(this->navMesh);
        dtFreeNavMeshQuery(this->navMeshQuery);
    }

    bool NavigationMesh::Build(DefaultScene& scene)
    {
        return Build(scene.sceneNodes);
    }

    // Only boxes of static bodies (mass 0) go into the mesh, since the mesh is built once and does
    // not follow moving bodies.
    bool NavigationMesh::Build(const BraxCore::List<SceneNode*>& nodes)
    {
        std::vector<float> vertices;
        std::vector<int> indices;
        for (BraxCore::ListItem<SceneNode*>* item = nodes.root; item != nullptr; item = item->next)
        {
            auto* dynamics = item->value->GetComponent<DynamicsComponent>();
            if (dynamics == nullptr || !dynamics->usedForNavigation || dynamics->mass != 0.0f ||
                dynamics->excludedFromNavigation)
                continue;
            dynamics->AppendBoxTriangles(vertices, indices);
        }
        return BuildFromTriangles(vertices, indices);
    }

    bool NavigationMesh::BuildFromTriangles(const std::vector<float>& vertices, const std::vector<int>& indices)
    {
        rcConfig& cfg = this->config;
        // Each quotient is rounded to single precision before it is rounded to cells.
        cfg.walkableHeight = static_cast<int>(std::ceil(static_cast<float>(this->walkableHeight / cfg.ch)));
        cfg.walkableRadius = static_cast<int>(std::floor(static_cast<float>(this->walkableRadius / cfg.cs)));
        cfg.walkableClimb = static_cast<int>(std::ceil(static_cast<float>(this->walkableClimb / cfg.ch)));
        cfg.walkableSlopeAngle = this->walkableSlope;

        // The grid spans the geometry it is built from, nothing more: the scene's
        // other objects (a light's culling sphere) would only add empty cells.
        const int vertexCount = static_cast<int>(vertices.size() / 3);
        const int triangleCount = static_cast<int>(indices.size() / 3);
        float bmin[3] = {0, 0, 0}, bmax[3] = {0, 0, 0};
        // With no vertices the bounds stay at the origin and the grid comes out 0 by 0; the
        // triangle check below then ends the build.
        if (vertexCount > 0)
            rcCalcBounds(vertices.data(), vertexCount, bmin, bmax);
        rcVcopy(cfg.bmin, bmin);
        rcVcopy(cfg.bmax, bmax);
        // The grid has one column per cs of extent: geometry 10 m wide at 0.25 gives 40 cells.
        rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

        // The old Recast meshes are freed before any step can fail, so a failed build leaves them
        // null while the previous Detour mesh and query stay in use.
        rcFreePolyMesh(this->polyMesh);
        this->polyMesh = nullptr;
        rcFreePolyMeshDetail(this->detailMesh);
        this->detailMesh = nullptr;

        if (triangleCount == 0)
        {
            // Detour refuses a mesh without polygons; say so without asking Recast
            // for an empty grid.
            PostError("%s", "NavigationMesh: Error creating Detour nav mesh data.");
            return false;
        }

        rcContext context(true);
        std::unique_ptr<rcHeightfield, HeightfieldDeleter> heightfield(rcAllocHeightfield());
        if (!heightfield || !rcCreateHeightfield(&context, *heightfield, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                                 cfg.cs, cfg.ch))
        {
            PostError("%s", "NavigationMesh: Error creating heightfield.");
            return false;
        }

        // Areas start at 0, the unwalkable area; rcMarkWalkableTriangles marks as walkable the
        // triangles whose slope is below walkableSlopeAngle.
        std::vector<unsigned char> areas(static_cast<size_t>(triangleCount), 0);
        rcMarkWalkableTriangles(&context, cfg.walkableSlopeAngle, vertices.data(), vertexCount, indices.data(),
                                triangleCount, areas.data());
        rcRasterizeTriangles(&context, vertices.data(), vertexCount, indices.data(), areas.data(), triangleCount,
                             *heightfield, cfg.walkableClimb);

        // The filters turn low obstacles within climb into walkable ground, drop spans at ledges,
        // and drop spans with less headroom than walkableHeight. They must run before compaction,
        // which keeps only the spans that are still walkable.
        rcFilterLowHangingWalkableObstacles(&context, cfg.walkableClimb, *heightfield);
        rcFilterLedgeSpans(&context, cfg.walkableHeight, cfg.walkableClimb, *heightfield);
        rcFilterWalkableLowHeightSpans(&context, cfg.walkableHeight, *heightfield);

        std::unique_ptr<rcCompactHeightfield, CompactDeleter> compact(rcAllocCompactHeightfield());
        if (!compact || !rcBuildCompactHeightfield(&context, cfg.walkableHeight, cfg.walkableClimb, *heightfield, *compact))
        {
            PostError("%s", "NavigationMesh: Error creating compact heightfield.");
            return false;
        }
        // Erosion pulls the walkable area back by the agent's radius from walls and edges. It must
        // come before the distance field and the regions, which are built from the eroded area.
        rcErodeWalkableArea(&context, cfg.walkableRadius, *compact);
        rcBuildDistanceField(&context, *compact);
        rcBuildRegions(&context, *compact, 0, cfg.minRegionArea, cfg.mergeRegionArea);

        std::unique_ptr<rcContourSet, ContourDeleter> contours(rcAllocContourSet());
        if (!contours || !rcBuildContours(&context, *compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours,
                                          RC_CONTOUR_TESS_WALL_EDGES))
        {
            PostError("%s", "NavigationMesh: Error creating contours.");
            return false;
        }
        // Both Recast meshes are kept as members after the build; if a later step fails, they are
        // freed at the next build or by the destructor.
        this->polyMesh = rcAllocPolyMesh();
        if (this->polyMesh == nullptr || !rcBuildPolyMesh(&context, *contours, cfg.maxVertsPerPoly, *this->polyMesh))
        {
            PostError("%s", "NavigationMesh: Error creating main navigation mesh.");
            return false;
        }
        this->detailMesh = rcAllocPolyMeshDetail();
        if (this->detailMesh == nullptr ||
            !rcBuildPolyMeshDetail(&context, *this->polyMesh, *compact, cfg.detailSampleDist, cfg.detailSampleMaxError,
                                   *this->detailMesh))
        {
            PostError("%s", "NavigationMesh: Error creating detail mesh.");
            return false;
        }

        rcPolyMesh& mesh = *this->polyMesh;
        // Detour's default query filter passes only polygons with a flag bit set. Without flag 1,
        // FindPath would find no polygon at all. The area is also set to 1 in place of Recast's
        // walkable area value.
        for (int index = 0; index < mesh.npolys; ++index)
        {
            if (mesh.areas[index] == RC_WALKABLE_AREA)
            {
                mesh.areas[index] = 1;
                mesh.flags[index] = 1;
            }
        }

        dtNavMeshCreateParams params;
        // Zeroed so that every field not set below, such as the off-mesh connection arrays, is
        // null or 0.
        std::memset(&params, 0, sizeof(params));
        params.verts = mesh.verts;
        params.vertCount = mesh.nverts;
        params.polys = mesh.polys;
        params.polyFlags = mesh.flags;
        params.polyAreas = mesh.areas;
        params.polyCount = mesh.npolys;
        params.nvp = mesh.nvp;
        params.detailMeshes = this->detailMesh->meshes;
        params.detailVerts = this->detailMesh->verts;
        params.detailVertsCount = this->detailMesh->nverts;
        params.detailTris = this->detailMesh->tris;
        params.detailTriCount = this->detailMesh->ntris;
        params.offMeshConCount = 0;
        // The whole mesh is one tile, at tile 0, 0.
        params.tileX = 0;
        params.tileY = 0;
        params.tileLayer = 0;
        params.userId = 0;
        rcVcopy(params.bmin, mesh.bmin);
        rcVcopy(params.bmax, mesh.bmax);
        // Detour takes the walkable sizes in world units, unlike the cell counts in cfg.
        params.walkableHeight = this->walkableHeight;
        params.walkableRadius = this->walkableRadius;
        params.walkableClimb = this->walkableClimb;
        params.cs = cfg.cs;
        params.ch = cfg.ch;
        params.buildBvTree = true;

        unsigned char* data = nullptr;
        int dataSize = 0;
        // Until init succeeds with DT_TILE_FREE_DATA, the caller owns data, so it is freed by hand
        // only on that failure path.
        if (!dtCreateNavMeshData(&params, &data, &dataSize))
        {
            PostError("%s", "NavigationMesh: Error creating Detour nav mesh data.");
            return false;
        }

        // The new mesh and query are made beside the old ones, which stay in use
        // until both are ready.
        std::unique_ptr<dtNavMesh, NavMeshDeleter> newMesh(dtAllocNavMesh());
        if (!newMesh || dtStatusFailed(newMesh->init(data, dataSize, DT_TILE_FREE_DATA)))
        {
            dtFree(data);
            PostError("%s", "NavigationMesh: Failed to init detail nav mesh.");
            return false;
        }
        std::unique_ptr<dtNavMeshQuery, QueryDeleter> newQuery(dtAllocNavMeshQuery());
        if (!newQuery || dtStatusFailed(newQuery->init(newMesh.get(), queryNodePool)))
        {
            PostError("%s", "NavigationMesh: Failed to init nav mesh query object.");
            return false;
        }
        // The query is freed before the mesh it searches.
        dtFreeNavMeshQuery(this->navMeshQuery);
        dtFreeNavMesh(this->navMesh);
        this->navMesh = newMesh.release();
        this->navMeshQuery = newQuery.release();
        RebuildVisualisation();
        return true;
    }

    void NavigationMesh::RebuildVisualisation()
    {
        MeshBuilderP3T2N3 builder;
        const float textureCoordinate[2] = {0.0f, 0.0f};
        const float normal[3] = {0.0f, 1.0f, 0.0f};
        const dtNavMesh* mesh = this->navMesh;
        // Tiles are walked by slot; only slots with a header hold data.
        for (int tileIndex = 0; tileIndex < mesh->getMaxTiles(); ++tileIndex)
        {
            const dtMeshTile* tile = mesh->getTile(tileIndex);
            if (tile == nullptr || tile->header == nullptr)
                continue;
            for (int polygonIndex = 0; polygonIndex < tile->header->polyCount; ++polygonIndex)
            {
                const dtPoly& polygon = tile->polys[polygonIndex];
                // Off-mesh connections have no detail triangles to draw.
                if (polygon.getType() != DT_POLYTYPE_GROUND)
                    continue;
                const dtPolyDetail& detail = tile->detailMeshes[polygonIndex];
                for (int triangle = 0; triangle < detail.triCount; ++triangle)
                {
                    // Each detail triangle takes 4 bytes: three corner indices and a flags byte. A
                    // corner below vertCount is one of the polygon's own vertices; any other
                    // corner is a detail vertex, offset by vertCount. Example: in a triangle
                    // polygon, corner 4 reads detail vertex vertBase + 1.
                    const unsigned char* corners = &tile->detailTris[(detail.triBase + triangle) * 4];
                    for (int k = 0; k < 3; ++k)
                    {
                        const float* position =
                            corners[k] < polygon.vertCount
                                ? &tile->verts[polygon.verts[corners[k]] * 3]
                                : &tile->detailVerts[(detail.vertBase + corners[k] - polygon.vertCount) * 3];
                        builder.EmitVertex(position, textureCoordinate, normal);
                    }
                }
            }
        }
        this->visualisation.SetVertexData(builder.GetVertexCount(), builder.vertices.buffer);
        this->visualisation.SetIndexData(builder.indices.count, builder.indices.buffer);
        this->visualisation.verticesChanged = true;
        this->visualisation.indicesChanged = true;
    }

    // The points are appended to path, which is not cleared first.
    bool NavigationMesh::FindPath(const glm::vec3& start, const glm::vec3& end, BraxCore::Vector<glm::vec3>& path) const
    {
        if (this->navMeshQuery == nullptr)
            return false;
        dtQueryFilter filter;
        // These are half-extents of the box searched around each point. A radius of 0.6 and a
        // height of 2 give a box of 1.2 by 4 by 1.2 to each side.
        const float extents[3] = {2.0f * this->walkableRadius, 2.0f * this->walkableHeight, 2.0f * this->walkableRadius};
        const float startPosition[3] = {start.x, start.y, start.z};
        const float endPosition[3] = {end.x, end.y, end.z};
        dtPolyRef startPolygon = 0, endPolygon = 0;
        float nearestStart[3], nearestEnd[3];
        if (dtStatusFailed(this->navMeshQuery->findNearestPoly(startPosition, extents, &filter, &startPolygon,
                                                               nearestStart)) ||
            dtStatusFailed(
                this->navMeshQuery->findNearestPoly(endPosition, extents, &filter, &endPolygon, nearestEnd)))
            return false;
        // Nothing within reach of a point: no polygon to start or end on.
        if (startPolygon == 0 || endPolygon == 0)
            return false;

        dtPolyRef corridor[maxCorridorPolygons];
        int corridorLength = 0;
        // A corridor longer than maxCorridorPolygons is cut at that length.
        if (dtStatusFailed(this->navMeshQuery->findPath(startPolygon, endPolygon, nearestStart, nearestEnd, &filter,
                                                        corridor, &corridorLength, maxCorridorPolygons)))
            return false;

        // A corridor of n polygons has at most n - 1 corners between its start and
        // end points: n + 1 points in all.
        std::vector<float> points(static_cast<size_t>(corridorLength + 1) * 3);
        int pointCount = 0;
        if (dtStatusFailed(this->navMeshQuery->findStraightPath(nearestStart, nearestEnd, corridor, corridorLength,
                                                                points.data(), nullptr, nullptr, &pointCount,
                                                                corridorLength + 1)))
            return false;
        for (int index = 0; index < pointCount; ++index)
            path.PushBack(glm::vec3(points[index * 3], points[index * 3 + 1], points[index * 3 + 2]));
        // When start and end lie on one polygon and only one point comes back, the snapped end is
        // appended, so that the path still holds a start and an end.
        if (startPolygon == endPolygon && pointCount == 1)
            path.PushBack(glm::vec3(nearestEnd[0], nearestEnd[1], nearestEnd[2]));
        return true;
    }
}
