#pragma once

#include <cstdint>

namespace BraxEngine
{
    class MeshBuilderP3T2N3;
    class VertexArray;

    // The engine's stock geometry. The caller owns every array made here, except
    // the full-screen quad.
    class VertexArrayLibrary
    {
    public:
        // A box centred on the origin, -halfX..halfX by -halfY..halfY by
        // -halfZ..halfZ, with texture coordinates, normals and tangent frames:
        // 24 vertices, 36 indices, faces +z, +x, -z, -x, +y, -y.
        static VertexArray* CreateBox(float halfX, float halfY, float halfZ);

        // The builder's vertices with tangent frames, in P3T2N3T3B3.
        static VertexArray* CreateFromMeshBuilder(const MeshBuilderP3T2N3& builder);

        // The positions of all arrays in one P3 array, each array's indices raised
        // by the vertices before it; null for no arrays.
        static VertexArray* CreateCombined(VertexArray** arrays, uint32_t count);

        // Two counter-clockwise triangles over normalised device coordinates,
        // made at the first call and kept until the process ends.
        static VertexArray* GetFullscreenQuadVA();
    };
}
