#pragma once

#include <BraxCore/Vector.h>
#include <BraxEngine/VertexBoneWeight.h>

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

class btGImpactMeshShape;
class btTriangleIndexVertexArray;

namespace BraxEngine
{
    class Bone;
    class Material;
    class VertexArray;
    struct VertexWeight;

    // The per-model side of a skinned mesh: the bones of every vertex and the
    // skinned copies of the shared geometry, one per frame index, so that the
    // update thread writes one while the main thread draws the other.
    class MeshSkinningData
    {
    public:
        explicit MeshSkinningData(const VertexArray* geometry);
        MeshSkinningData(const MeshSkinningData&) = delete;
        MeshSkinningData& operator=(const MeshSkinningData&) = delete;
        // The skinned arrays may still be drawn by the frame in flight: they go
        // to the garbage collector, not straight to delete.
        ~MeshSkinningData();

        // One list per vertex, each without room until its first bone: most
        // vertices of a mesh may have none.
        std::vector<VertexBoneWeights> vertexWeights;
        uint32_t vertexCount;
        VertexArray* skinnedGeometry[2];
    };

    // One drawable part of a model: shared geometry, the game's material, and
    // what this model alone needs to skin it or to collide with it.
    class Mesh
    {
    public:
        Mesh(VertexArray* geometry, Material* material);
        Mesh(const Mesh&) = delete;
        Mesh& operator=(const Mesh&) = delete;
        ~Mesh();

        // Adds the bone to each listed vertex; indices past the geometry's
        // vertices are reported and skipped.
        void AddBoneWeights(Bone* bone, uint32_t count, const VertexWeight* pairs);

        // The array to draw this frame: the geometry itself for a mesh without
        // bones, else the skinned array of the renderer's frame index, rewritten
        // from the geometry by the current bone pose.
        VertexArray* UpdateSkinnedGeometry();

        // A triangle-mesh shape over the geometry's own arrays (which must
        // outlive it), scaled; null, with a message, for geometry without
        // positions or triangles. The caller owns the shape.
        btGImpactMeshShape* CreateCollisionShape(const glm::vec3& scale);

        VertexArray* geometry;
        Material* material;
        btTriangleIndexVertexArray* collisionMeshInterface;
        MeshSkinningData* skinning;

    private:
        // Interfaces of earlier shapes, which may still be in use: freed with the mesh.
        BraxCore::Vector<btTriangleIndexVertexArray*> earlierCollisionMeshInterfaces;
    };
}
