#pragma once

namespace BraxEngine
{
    // Attribute numbers of a vertex format; each is also the GL vertex attribute
    // index the renderer points at it.
    enum VertexAttribute : int
    {
        VertexAttribute_Position = 0,
        VertexAttribute_TextureCoordinate = 1,
        VertexAttribute_Normal = 2,
        VertexAttribute_Tangent = 3,
        VertexAttribute_Bitangent = 4,
        VertexAttribute_Colour = 5,
    };

    // The layout of one interleaved vertex of floats: up to 16 (attribute,
    // component count) pairs in the order they sit in the vertex.
    class VertexFormat
    {
    public:
        static constexpr int maxPairs = 16;

        // The stock layouts, constant-initialised so that they are usable by any
        // code that runs before main.
        static const VertexFormat P2;
        static const VertexFormat P3;
        static const VertexFormat P2T2;
        static const VertexFormat P3T2;
        static const VertexFormat P3T2N3;
        static const VertexFormat P3T2N3T3B3;
        static const VertexFormat P2C4;
        static const VertexFormat P2T2C4;

        // `list` holds (attribute, component count) pairs ended by an attribute of
        // -1; null gives an empty format. Pairs beyond the 16th are ignored.
        constexpr explicit VertexFormat(const int* list) : attributes(), count(0)
        {
            for (int& entry : this->attributes)
                entry = -1;
            if (list == nullptr)
                return;
            for (int pair = 0; pair < maxPairs && list[2 * pair] != -1; ++pair)
            {
                this->attributes[2 * pair] = list[2 * pair];
                this->attributes[2 * pair + 1] = list[2 * pair + 1];
                this->count += 2;
            }
        }

        // Offset and component count in floats; false with both 0 when the format
        // lacks the attribute.
        bool GetAttributeOffsetAndSize(int attribute, int& offset, int& size) const;

        // Floats per vertex.
        int GetSize() const;

        // The pairs: attribute, component count, attribute, ...; unused entries -1.
        int attributes[2 * maxPairs + 1];
        // Entries in use: twice the number of pairs.
        int count;
    };
}
