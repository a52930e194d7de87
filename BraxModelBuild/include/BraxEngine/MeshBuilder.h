#pragma once

#include <BraxCore/Vector.h>

#include <cstdint>

namespace BraxEngine
{
    // Collects vertices one at a time and gives equal vertices one shared index.
    // Vertices compare as floats: 0 equals -0, and a vertex with a NaN component
    // equals nothing. Only EmitVertex may add vertices: it keeps an index of the
    // vertices seen beside the public vectors.
    class MeshBuilder
    {
    public:
        explicit MeshBuilder(uint32_t vertexSize);
        virtual ~MeshBuilder();

        MeshBuilder(const MeshBuilder&) = delete;
        MeshBuilder& operator=(const MeshBuilder&) = delete;

        // Appends the index of the first equal vertex seen so far, or stores the
        // vertex and appends its new index.
        void EmitVertex(const float* vertex);

        // The first stored vertex equal to the given one.
        bool FindVertex(const float* vertex, uint32_t& index) const;

        uint32_t GetVertexCount() const { return this->vertices.count / this->vertexSize; }

        uint32_t vertexSize;                // floats per vertex
        BraxCore::Vector<float> vertices;
        BraxCore::Vector<uint32_t> indices;

    private:
        bool IsIndexable(const float* vertex) const;
        uint64_t Hash(const float* vertex) const;
        bool Equals(uint32_t storedIndex, const float* vertex) const;
        void Enter(uint32_t storedIndex);
        void GrowTable();

        // Open addressing over the stored vertices' indices; empty slots hold
        // UINT32_MAX. Vertices with a NaN component are never entered.
        uint32_t* slots;
        uint32_t slotCount;     // a power of two, or 0 before the first entry
        uint32_t enteredCount;
    };

    // The builder of the 8-float vertices position (3), texture coordinate (2)
    // and normal (3).
    class MeshBuilderP3T2N3 : public MeshBuilder
    {
    public:
        MeshBuilderP3T2N3();

        using MeshBuilder::EmitVertex;
        void EmitVertex(const float* position, const float* textureCoordinate, const float* normal);
    };
}
