/*
 * Runs ProcessVertex once per vertex, in index order, over an interleaved float array. Execute
 * records the layout of each attribute the format has, then copies that attribute into one of the
 * fixed four-float vectors and writes it back afterwards to the same offsets in the destination.
 * Sizes and offsets step float pointers, so they count floats.
 */
#include <BraxEngine/CPUVertexShader.h>

#include <cstring>

namespace BraxEngine
{
    CPUVertexShader::CPUVertexShader()
        : source(nullptr),
          vertexCount(0),
          format(nullptr),
          vertexSize(0),
          destination(nullptr),
          attributePresent(),
          attributeComponents(),
          attributeOffset()
    {
    }

    CPUVertexShader::~CPUVertexShader() = default;

    bool CPUVertexShader::Execute(const float* sourceVertices, const VertexFormat& vertexFormat, uint32_t count,
                                  float* destinationVertices)
    {
        // Null arrays are refused before any member changes. A count of zero returns true with
        // nothing processed.
        if (sourceVertices == nullptr || destinationVertices == nullptr)
            return false;

        this->source = sourceVertices;
        this->vertexCount = count;
        this->format = vertexFormat;
        this->vertexSize = vertexFormat.GetSize();
        this->destination = destinationVertices;
        for (int attribute = 0; attribute < attributeCount; ++attribute)
        {
            int offset = 0;
            int size = 0;
            // An absent attribute is neither read nor written, so its floats in the destination
            // keep what they held.
            this->attributePresent[attribute] = vertexFormat.GetAttributeOffsetAndSize(attribute, offset, size);
            // A vector holds four components: a wider attribute keeps the rest as it was.
            this->attributeComponents[attribute] = size > 4 ? 4 : size;
            this->attributeOffset[attribute] = offset;
        }

        Vertex vertex;
        // The vector at each index serves the attribute of that number, so this order must follow
        // the format's attribute numbering.
        float* vectors[attributeCount] = {vertex.position, vertex.textureCoord, vertex.normal, vertex.tangent,
                                          vertex.bitangent};
        const size_t stride = static_cast<size_t>(this->vertexSize);
        for (uint32_t index = 0; index < count; ++index)
        {
            vertex.vertexIndex = static_cast<int>(index);
            for (int attribute = 0; attribute < attributeCount; ++attribute)
                std::memset(vectors[attribute], 0, 4 * sizeof(float));
            vertex.position[3] = 1.0f;

            // The whole vertex is read before any of it is written, so that source
            // and destination may be one array.
            const float* in = sourceVertices + index * stride;
            for (int attribute = 0; attribute < attributeCount; ++attribute)
            {
                if (!this->attributePresent[attribute])
                    continue;
                float* vector = vectors[attribute];
                const int components = this->attributeComponents[attribute];
                // With a stride of 8 floats and a normal at offset 5 of size 3, vertex 2 reads
                // floats 21, 22 and 23.
                for (int component = 0; component < components; ++component)
                    vector[component] = in[this->attributeOffset[attribute] + component];
                for (int component = components; component < 4; ++component)
                    vector[component] = 0.0f;
            }

            ProcessVertex(vertex);

            float* out = destinationVertices + index * stride;
            for (int attribute = 0; attribute < attributeCount; ++attribute)
            {
                if (!this->attributePresent[attribute])
                    continue;
                const float* vector = vectors[attribute];
                const int components = this->attributeComponents[attribute];
                for (int component = 0; component < components; ++component)
                    out[this->attributeOffset[attribute] + component] = vector[component];
            }
        }
        return true;
    }
}
