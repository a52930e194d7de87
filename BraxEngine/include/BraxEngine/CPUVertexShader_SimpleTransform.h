#pragma once

#include <BraxEngine/CPUVertexShader.h>

#include <glm/glm.hpp>

namespace BraxEngine
{
    // Bakes one matrix into positions, and its normal matrix into normals.
    class CPUVertexShader_SimpleTransform : public CPUVertexShader
    {
    public:
        CPUVertexShader_SimpleTransform();
        explicit CPUVertexShader_SimpleTransform(const glm::mat4& transform);

        void SetMatrix(const glm::mat4& transform);
        void ProcessVertex(Vertex& vertex) override;

        glm::mat4 matrix;
        glm::mat3 normalMatrix;
    };
}
