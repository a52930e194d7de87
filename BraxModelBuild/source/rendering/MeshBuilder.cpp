#include <BraxEngine/MeshBuilder.h>

#include <BraxCore/Assert.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace BraxEngine
{
    namespace
    {
        constexpr uint32_t emptySlot = UINT32_MAX;

        // The bits of a float as the equality test sees them: 0 and -0 compare
        // equal, so both hash as 0. NaN never reaches here.
        uint32_t ComparableBits(float value)
        {
            if (value == 0.0f)
                return 0;
            uint32_t bits;
            std::memcpy(&bits, &value, sizeof(bits));
            return bits;
        }
    }

    MeshBuilder::MeshBuilder(uint32_t vertexSize)
        : vertexSize(vertexSize), vertices(), indices(), slots(nullptr), slotCount(0), enteredCount(0)
    {
        BRAXCORE_ASSERT(vertexSize > 0);
    }

    MeshBuilder::~MeshBuilder()
    {
        std::free(this->slots);
    }

    void MeshBuilder::EmitVertex(const float* vertex)
    {
        uint32_t index;
        if (!FindVertex(vertex, index))
        {
            index = GetVertexCount();
            const float* end = this->vertices.buffer + this->vertices.count;
            if (vertex >= this->vertices.buffer && vertex < end)
            {
                // One of our own vertices (one with a NaN, or it would have been
                // found): copy it before the pushes can move the buffer under it.
                BraxCore::Vector<float> copy(this->vertexSize);
                for (uint32_t component = 0; component < this->vertexSize; ++component)
                    copy.PushBack(vertex[component]);
                for (uint32_t component = 0; component < this->vertexSize; ++component)
                    this->vertices.PushBack(copy.buffer[component]);
            }
            else
            {
                for (uint32_t component = 0; component < this->vertexSize; ++component)
                    this->vertices.PushBack(vertex[component]);
            }
            vertex = this->vertices.buffer + static_cast<size_t>(index) * this->vertexSize;
            // A vertex with a NaN component can never be found again, so it is
            // not worth a slot.
            if (IsIndexable(vertex))
                Enter(index);
        }
        this->indices.PushBack(index);
    }

    // Stored vertices without NaN are pairwise unequal (a vertex is stored only
    // when no equal one was found), and equality is transitive without NaN: the
    // one stored vertex the index finds is therefore the first equal one, the
    // same answer as a search from the start.
    bool MeshBuilder::FindVertex(const float* vertex, uint32_t& index) const
    {
        if (this->slotCount == 0 || !IsIndexable(vertex))
            return false;
        const uint32_t mask = this->slotCount - 1;
        for (uint32_t slot = static_cast<uint32_t>(Hash(vertex)) & mask;; slot = (slot + 1) & mask)
        {
            const uint32_t stored = this->slots[slot];
            if (stored == emptySlot)
                return false;
            if (Equals(stored, vertex))
            {
                index = stored;
                return true;
            }
        }
    }

    bool MeshBuilder::IsIndexable(const float* vertex) const
    {
        for (uint32_t component = 0; component < this->vertexSize; ++component)
        {
            if (std::isnan(vertex[component]))
                return false;
        }
        return true;
    }

    uint64_t MeshBuilder::Hash(const float* vertex) const
    {
        uint64_t hash = 0x9E3779B97F4A7C15ull;
        for (uint32_t component = 0; component < this->vertexSize; ++component)
        {
            hash ^= ComparableBits(vertex[component]);
            hash *= 0xBF58476D1CE4E5B9ull;
            hash ^= hash >> 31;
        }
        hash ^= hash >> 29;
        hash *= 0x94D049BB133111EBull;
        hash ^= hash >> 32;
        return hash;
    }

    bool MeshBuilder::Equals(uint32_t storedIndex, const float* vertex) const
    {
        const float* stored = this->vertices.buffer + static_cast<size_t>(storedIndex) * this->vertexSize;
        for (uint32_t component = 0; component < this->vertexSize; ++component)
        {
            if (!(stored[component] == vertex[component]))
                return false;
        }
        return true;
    }

    void MeshBuilder::Enter(uint32_t storedIndex)
    {
        // Kept at most half full, so that probe runs stay short.
        if (2 * (static_cast<uint64_t>(this->enteredCount) + 1) > this->slotCount)
            GrowTable();
        const uint32_t mask = this->slotCount - 1;
        const float* vertex = this->vertices.buffer + static_cast<size_t>(storedIndex) * this->vertexSize;
        uint32_t slot = static_cast<uint32_t>(Hash(vertex)) & mask;
        while (this->slots[slot] != emptySlot)
            slot = (slot + 1) & mask;
        this->slots[slot] = storedIndex;
        ++this->enteredCount;
    }

    void MeshBuilder::GrowTable()
    {
        BRAXCORE_ASSERT(this->slotCount <= UINT32_MAX / 4);
        const uint32_t oldCount = this->slotCount;
        uint32_t* oldSlots = this->slots;
        this->slotCount = oldCount == 0 ? 16 : 2 * oldCount;
        this->slots = static_cast<uint32_t*>(std::malloc(sizeof(uint32_t) * static_cast<size_t>(this->slotCount)));
        BRAXCORE_ASSERT(this->slots != nullptr);
        std::memset(this->slots, 0xFF, sizeof(uint32_t) * static_cast<size_t>(this->slotCount));
        const uint32_t mask = this->slotCount - 1;
        for (uint32_t old = 0; old < oldCount; ++old)
        {
            const uint32_t stored = oldSlots[old];
            if (stored == emptySlot)
                continue;
            const float* vertex = this->vertices.buffer + static_cast<size_t>(stored) * this->vertexSize;
            uint32_t slot = static_cast<uint32_t>(Hash(vertex)) & mask;
            while (this->slots[slot] != emptySlot)
                slot = (slot + 1) & mask;
            this->slots[slot] = stored;
        }
        std::free(oldSlots);
    }

    MeshBuilderP3T2N3::MeshBuilderP3T2N3() : MeshBuilder(8)
    {
    }

    void MeshBuilderP3T2N3::EmitVertex(const float* position, const float* textureCoordinate, const float* normal)
    {
        const float vertex[8] = {position[0], position[1], position[2], textureCoordinate[0], textureCoordinate[1],
                                 normal[0], normal[1], normal[2]};
        MeshBuilder::EmitVertex(vertex);
    }
}
