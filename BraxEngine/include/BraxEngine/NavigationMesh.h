#pragma once

#include <BraxCore/List.h>
#include <BraxCore/Vector.h>
#include <BraxEngine/VertexArray.h>

#include <Recast.h>

#include <glm/vec3.hpp>

#include <vector>

class dtNavMesh;
class dtNavMeshQuery;

namespace BraxEngine
{
    class DefaultScene;
    class SceneNode;

    // The walkable surface of a scene, built as one tile of triangles from the box
    // shapes of its static bodies, and the path query over it. A failed build
    // leaves the previous mesh and query in use.
    class NavigationMesh
    {
    public:
        rcConfig config;
        rcPolyMesh* polyMesh = nullptr;
        rcPolyMeshDetail* detailMesh = nullptr;
        dtNavMesh* navMesh = nullptr;
        dtNavMeshQuery* navMeshQuery = nullptr;
        float walkableHeight = 2.0f;
        float walkableRadius = 0.85f;
        float walkableSlope = 27.5f;
        float walkableClimb = 0.25f;
        // The mesh's triangles for drawing, rebuilt after every successful build.
        VertexArray visualisation{0, VertexFormat::P3T2N3};

        NavigationMesh();
        ~NavigationMesh();
        NavigationMesh(const NavigationMesh&) = delete;
        NavigationMesh& operator=(const NavigationMesh&) = delete;

        // True when a query is ready on the newly built mesh.
        bool Build(DefaultScene& scene);
        // The same over a list of nodes (each node's own Dynamics component counts,
        // not its children's).
        bool Build(const BraxCore::List<SceneNode*>& nodes);

        // Appends the path's points to path (without clearing it); false when no
        // path was found.
        bool FindPath(const glm::vec3& start, const glm::vec3& end, BraxCore::Vector<glm::vec3>& path) const;

        void SetWalkableHeight(float value) { this->walkableHeight = value; }
        void SetWalkableRadius(float value) { this->walkableRadius = value; }
        void SetWalkableSlope(float value) { this->walkableSlope = value; }
        void SetWalkableClimb(float value) { this->walkableClimb = value; }
        float GetWalkableHeight() const { return this->walkableHeight; }
        float GetWalkableRadius() const { return this->walkableRadius; }
        float GetWalkableSlope() const { return this->walkableSlope; }
        float GetWalkableClimb() const { return this->walkableClimb; }

    private:
        bool BuildFromTriangles(const std::vector<float>& vertices, const std::vector<int>& indices);
        void RebuildVisualisation();
    };
}
