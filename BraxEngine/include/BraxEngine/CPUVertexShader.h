#pragma once

#include <BraxEngine/VertexFormat.h>

#include <cstdint>

namespace BraxEngine
{
    // A small software vertex stage: loads the position, texture coordinate,
    // normal, tangent and bitangent of each vertex into four-float vectors, lets
    // the subclass change them, and stores them back. Colours pass untouched.
    class CPUVertexShader
    {
    public:
        static constexpr int attributeCount = 5;

        struct Vertex
        {
            int vertexIndex;
            float position[4];
            float textureCoord[4];
            float normal[4];
            float tangent[4];
            float bitangent[4];
        };

        CPUVertexShader();
        CPUVertexShader(const CPUVertexShader&) = delete;
        CPUVertexShader& operator=(const CPUVertexShader&) = delete;
        virtual ~CPUVertexShader();

        virtual void ProcessVertex(Vertex& vertex) = 0;

        // Runs every vertex of source through ProcessVertex into destination,
        // which may be source itself. False, with nothing written, without both.
        bool Execute(const float* source, const VertexFormat& format, uint32_t vertexCount, float* destination);

        const float* source;
        uint32_t vertexCount;
        VertexFormat format;
        int vertexSize;
        float* destination;
        bool attributePresent[attributeCount];
        int attributeComponents[attributeCount];
        int attributeOffset[attributeCount];
    };
}
