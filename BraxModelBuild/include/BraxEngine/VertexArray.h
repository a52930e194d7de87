#pragma once

#include <BraxEngine/VertexFormat.h>

#include <cstdint>

namespace BraxEngine
{
    // The renderer's record of a vertex array's two GL buffers; only the
    // renderer reads or writes it.
    struct BufferRecord;

    // Interleaved float vertices of one format and 32-bit triangle-list indices.
    // The renderer uploads them on the next draw whenever a change flag is set,
    // and clears the flags.
    class VertexArray
    {
    public:
        // Usage is the GL hint: 0 static, 1 dynamic, 2 stream.
        VertexArray(int usage, const VertexFormat& format);
        // Hands the GL buffers, if any, to the renderer's deletion list, then frees both arrays.
        ~VertexArray();

        VertexArray(const VertexArray&) = delete;
        VertexArray& operator=(const VertexArray&) = delete;

        // Replaces the vertices with count vertices, copied from data when given
        // and left unset otherwise. False (and no vertices) when the size is too
        // large to allocate.
        bool SetVertexData(uint32_t count, const float* data);
        // Replaces the indices in the same way.
        bool SetIndexData(uint32_t count, const uint32_t* data);

        // The arrays for writing until the matching unmap, which marks them
        // changed; null while mapped already.
        float* MapVertexData();
        void UnmapVertexData();
        uint32_t* MapIndexData();
        void UnmapIndexData();

        // Fills the tangent and bitangent of every vertex that a whole triangle
        // uses; false, and nothing changed, unless the format has position,
        // texture coordinate, normal, tangent and bitangent.
        bool GenerateTangentsAndBitangents();

        // Merges exactly equal vertices, orders them by first use and drops the
        // ones no index uses.
        void Optimise();

        int usage;
        VertexFormat format;
        float* vertices;            // vertexCount x format.GetSize() floats, malloc'd
        uint32_t vertexCount;
        uint32_t* indices;          // indexCount entries, three per triangle, malloc'd
        uint32_t indexCount;
        bool verticesMapped;
        bool indicesMapped;
        BufferRecord* rendererData;
        bool verticesChanged;
        bool indicesChanged;

        // Told of every array deleted once the renderer runs, so that their GL
        // buffers go at its next collection: the renderer installs it when it
        // starts, before it can make any. Vertex arrays are also built where
        // there is no renderer (the import helper), and there nothing is told.
        static void (*onDeleted)(VertexArray* vertexArray);
    };
}
