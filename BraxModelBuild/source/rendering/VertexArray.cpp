/*
 * Keeps a mesh's vertex and index arrays in heap memory, along with the vertex format that sets
 * how many floats one vertex takes. The setters replace a whole array and raise its changed flag,
 * and mapping hands an array to one holder at a time, raising the flag again on unmap.
 * GenerateTangentsAndBitangents writes a tangent frame into each indexed vertex from its
 * triangle's positions, texture coordinates and normals. Optimise rebuilds both arrays through a
 * MeshBuilder so that equal vertices are stored once, and a static hook, when set, is called on
 * deletion before the memory is freed.
 */
#include <BraxEngine/VertexArray.h>

#include <BraxEngine/Log.h>
#include <BraxEngine/MeshBuilder.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace BraxEngine
{
    namespace
    {
        // count x elementSize bytes, or null when that does not fit in memory's
        // reach or the allocation fails. Without data to copy in they are zeroed,
        // so that nothing ever reads an unset float.
        void* AllocateArray(uint32_t count, size_t elementSize, bool zeroed)
        {
            // elementSize must be nonzero, which both callers ensure. With a 32-bit size_t, 2^30
            // vertices of 32 bytes exceed the limit and give null rather than a wrapped, too-small
            // block.
            if (count > std::numeric_limits<size_t>::max() / elementSize)
                return nullptr;
            return zeroed ? std::calloc(count, elementSize) : std::malloc(count * elementSize);
        }

        struct Vector3
        {
            float x, y, z;
        };

        Vector3 Subtract(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
        Vector3 Scale(const Vector3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
        float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

        Vector3 Cross(const Vector3& a, const Vector3& b)
        {
            return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
        }

        // Times the reciprocal of the length: a zero vector comes out non-finite,
        // as a degenerate triangle's frame should.
        Vector3 Normalise(const Vector3& a) { return Scale(a, 1.0f / std::sqrt(Dot(a, a))); }

        // Offsets count floats from the start of a vertex.
        Vector3 Read3(const float* vertex, int offset) { return {vertex[offset], vertex[offset + 1], vertex[offset + 2]}; }

        void Write3(float* vertex, int offset, const Vector3& value)
        {
            vertex[offset] = value.x;
            vertex[offset + 1] = value.y;
            vertex[offset + 2] = value.z;
        }
    }

    // Both changed flags start true, so a new array counts as changed before any data is set.
    VertexArray::VertexArray(int usage, const VertexFormat& format)
        : usage(usage), format(format), vertices(nullptr), vertexCount(0), indices(nullptr), indexCount(0),
          verticesMapped(false), indicesMapped(false), rendererData(nullptr), verticesChanged(true),
          indicesChanged(true)
    {
    }

    // Null unless set elsewhere; the destructor calls it while both arrays are still allocated.
    void (*VertexArray::onDeleted)(VertexArray* vertexArray) = nullptr;

    VertexArray::~VertexArray()
    {
        if (onDeleted != nullptr)
            onDeleted(this);
        std::free(this->vertices);
        std::free(this->indices);
    }

    bool VertexArray::SetVertexData(uint32_t count, const float* data)
    {
        this->verticesChanged = true;
        // The old array is freed first, so on failure the array ends up empty with a count of zero
        // rather than keeping its previous data.
        std::free(this->vertices);
        this->vertices = nullptr;
        this->vertexCount = 0;
        const size_t vertexBytes = sizeof(float) * static_cast<size_t>(this->format.GetSize());
        // No memory is taken, but the count is kept: 10 vertices of a zero-size format leave
        // vertexCount at 10 with a null array.
        if (count == 0 || vertexBytes == 0)
        {
            this->vertexCount = count;
            return true;
        }
        this->vertices = static_cast<float*>(AllocateArray(count, vertexBytes, data == nullptr));
        if (this->vertices == nullptr)
        {
            PostError("VertexArray::SetVertexData() - Out of memory for %u vertices.", count);
            return false;
        }
        this->vertexCount = count;
        if (data != nullptr)
            std::memcpy(this->vertices, data, count * vertexBytes);
        return true;
    }

    bool VertexArray::SetIndexData(uint32_t count, const uint32_t* data)
    {
        this->indicesChanged = true;
        std::free(this->indices);
        this->indices = nullptr;
        this->indexCount = 0;
        if (count == 0)
            return true;
        this->indices = static_cast<uint32_t*>(AllocateArray(count, sizeof(uint32_t), data == nullptr));
        if (this->indices == nullptr)
        {
            PostError("VertexArray::SetIndexData() - Out of memory for %u indices.", count);
            return false;
        }
        this->indexCount = count;
        if (data != nullptr)
            std::memcpy(this->indices, data, count * sizeof(uint32_t));
        return true;
    }

    float* VertexArray::MapVertexData()
    {
        // A second map before an unmap returns null. So does mapping an empty array, whose pointer
        // is null, so null alone does not tell the two cases apart.
        if (this->verticesMapped)
            return nullptr;
        this->verticesMapped = true;
        return this->vertices;
    }

    void VertexArray::UnmapVertexData()
    {
        // Unmapping always raises the changed flag, whether or not anything was written.
        this->verticesMapped = false;
        this->verticesChanged = true;
    }

    uint32_t* VertexArray::MapIndexData()
    {
        if (this->indicesMapped)
            return nullptr;
        this->indicesMapped = true;
        return this->indices;
    }

    void VertexArray::UnmapIndexData()
    {
        this->indicesMapped = false;
        this->indicesChanged = true;
    }

    // Returns false and leaves the data untouched unless the format has all five attributes, with
    // room for what is read at each offset.
    bool VertexArray::GenerateTangentsAndBitangents()
    {
        int positionOffset, positionSize, uvOffset, uvSize, normalOffset, normalSize;
        int tangentOffset, tangentSize, bitangentOffset, bitangentSize;
        if (!this->format.GetAttributeOffsetAndSize(VertexAttribute_Position, positionOffset, positionSize) ||
            !this->format.GetAttributeOffsetAndSize(VertexAttribute_TextureCoordinate, uvOffset, uvSize) ||
            !this->format.GetAttributeOffsetAndSize(VertexAttribute_Normal, normalOffset, normalSize) ||
            !this->format.GetAttributeOffsetAndSize(VertexAttribute_Tangent, tangentOffset, tangentSize) ||
            !this->format.GetAttributeOffsetAndSize(VertexAttribute_Bitangent, bitangentOffset, bitangentSize))
            return false;

        const size_t size = static_cast<size_t>(this->format.GetSize());
        // Three floats are read and written at each offset whatever the format's
        // component counts: a format whose last attribute is shorter than that
        // would take the reads past the array's end, so it is refused.
        if (static_cast<size_t>(positionOffset) + 3 > size || static_cast<size_t>(uvOffset) + 2 > size ||
            static_cast<size_t>(normalOffset) + 3 > size || static_cast<size_t>(tangentOffset) + 3 > size ||
            static_cast<size_t>(bitangentOffset) + 3 > size)
        {
            PostError("VertexArray::GenerateTangentsAndBitangents() - The vertex format is too small for tangent frames.");
            return false;
        }

        // The arrays are read in place: a caller that holds one of them mapped
        // keeps it mapped, and the other is mapped and unmapped around the pass.
        const bool mapIndices = !this->indicesMapped;
        const bool mapVertices = !this->verticesMapped;
        if (mapIndices)
            MapIndexData();
        if (mapVertices)
            MapVertexData();
        const uint32_t* indexData = this->indices;
        float* vertexData = this->vertices;
        // first is 64-bit so first + 2 cannot wrap. Indices left over from the last whole triangle
        // are skipped, so 7 indices give 2 triangles.
        for (uint64_t first = 0; first + 2 < this->indexCount; first += 3)
        {
            const uint32_t corners[3] = {indexData[first], indexData[first + 1], indexData[first + 2]};
            // An index past the vertices names no vertex to read or write.
            if (corners[0] >= this->vertexCount || corners[1] >= this->vertexCount || corners[2] >= this->vertexCount)
                continue;
            // corners[i] * size is computed in size_t, so a large index does not wrap before the
            // offset is taken.
            float* a = vertexData + corners[0] * size;
            float* b = vertexData + corners[1] * size;
            float* c = vertexData + corners[2] * size;

            const Vector3 positionA = Read3(a, positionOffset);
            const Vector3 e1 = Subtract(Read3(b, positionOffset), positionA);
            const Vector3 e2 = Subtract(Read3(c, positionOffset), positionA);
            // du and dv are the texture-coordinate edges from a, and t points where u grows across
            // the triangle, (e1 * dv2 - e2 * dv1) / det.
            const float du1 = b[uvOffset] - a[uvOffset];
            const float dv1 = b[uvOffset + 1] - a[uvOffset + 1];
            const float du2 = c[uvOffset] - a[uvOffset];
            const float dv2 = c[uvOffset + 1] - a[uvOffset + 1];
            // Only the sign of r reaches the result: the direction is normalised first.
            const float r = 1.0f / (du1 * dv2 - du2 * dv1);
            const Vector3 t = Scale(Normalise(Subtract(Scale(e1, dv2), Scale(e2, dv1))), r);

            // No averaging: a vertex shared by several triangles keeps the frame
            // of the last one.
            for (float* corner : {a, b, c})
            {
                // At each corner, the triangle's tangent has its part along that corner's normal
                // removed, n * (n · t), and is renormalised. The bitangent is the normal crossed
                // with that tangent, so it depends on these two alone, not on the v direction.
                const Vector3 n = Read3(corner, normalOffset);
                const Vector3 tangent = Normalise(Subtract(t, Scale(n, Dot(n, t))));
                const Vector3 bitangent = Normalise(Cross(n, tangent));
                Write3(corner, tangentOffset, tangent);
                Write3(corner, bitangentOffset, bitangent);
            }
        }
        // Arrays mapped here are unmapped, which raises their flags; arrays the caller still holds
        // mapped stay mapped but are marked changed as well.
        if (mapVertices)
            UnmapVertexData();
        else
            this->verticesChanged = true;
        if (mapIndices)
            UnmapIndexData();
        else
            this->indicesChanged = true;
        // Returns true even when triangles were skipped for out-of-range indices.
        return true;
    }

    void VertexArray::Optimise()
    {
        const uint32_t size = static_cast<uint32_t>(this->format.GetSize());
        if (size == 0)
            return;
        // Every index is checked before anything is built, so one bad index leaves both arrays
        // exactly as they were.
        for (uint32_t position = 0; position < this->indexCount; ++position)
        {
            if (this->indices[position] >= this->vertexCount)
            {
                PostError("VertexArray::Optimise() - Index %u at %u is past the %u vertices; the array is left as it was.",
                          this->indices[position], position, this->vertexCount);
                return;
            }
        }
        // Vertices come out in order of first use, and any vertex no index names is dropped. For
        // indices 0,1,2,2,1,3, where vertex 3 equals vertex 0, three vertices remain with indices
        // 0,1,2,2,1,0. With no indices at all, every vertex is dropped.
        MeshBuilder builder(size);
        for (uint32_t position = 0; position < this->indexCount; ++position)
            builder.EmitVertex(this->vertices + static_cast<size_t>(this->indices[position]) * size);
        // The builder holds its own copies, so freeing the old vertex array inside SetVertexData
        // does not touch the data being copied in.
        SetVertexData(builder.GetVertexCount(), builder.vertices.buffer);
        SetIndexData(builder.indices.count, builder.indices.buffer);
    }
}
