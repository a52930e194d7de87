/*
 * Builds a position-only vertex array from the component's box children for display. It returns
 * null when there is no box or the data cannot be set, deleting the partly built array in that
 * case.
 */
#include <BraxEngine/DynamicsComponent.h>

#include <BraxEngine/VertexArray.h>

namespace BraxEngine
{
    VertexArray* DynamicsComponent::CreateCollisionShapeVertexArray() const
    {
        std::vector<float> vertices;
        std::vector<int> indices;
        if (!AppendBoxTriangles(vertices, indices))
            return nullptr;
        // The index data is taken as unsigned 32-bit values, so the ints are copied across.
        std::vector<uint32_t> unsignedIndices(indices.begin(), indices.end());
        auto* array = new VertexArray(0, VertexFormat::P3);
        if (!array->SetVertexData(static_cast<uint32_t>(vertices.size() / 3), vertices.data()) ||
            !array->SetIndexData(static_cast<uint32_t>(unsignedIndices.size()), unsignedIndices.data()))
        {
            delete array;
            return nullptr;
        }
        array->Optimise();
        return array;
    }
}
