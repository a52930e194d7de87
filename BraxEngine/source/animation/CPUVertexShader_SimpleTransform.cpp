/*
 * Transforms a vertex in place by one matrix: the position by the full 4x4 matrix, the normal by
 * the inverse transpose of its upper 3x3, so normals stay perpendicular to surfaces under
 * non-uniform scale. SetMatrix always sets both matrices together.
 */
#include <BraxEngine/CPUVertexShader_SimpleTransform.h>

namespace BraxEngine
{
    CPUVertexShader_SimpleTransform::CPUVertexShader_SimpleTransform() : matrix(1.0f), normalMatrix(1.0f) {}

    CPUVertexShader_SimpleTransform::CPUVertexShader_SimpleTransform(const glm::mat4& transform)
        : matrix(1.0f), normalMatrix(1.0f)
    {
        SetMatrix(transform);
    }

    void CPUVertexShader_SimpleTransform::SetMatrix(const glm::mat4& transform)
    {
        this->matrix = transform;
        // The normal is not renormalised afterwards: a uniform scale of 2 gives a normal matrix of
        // 0.5, so (0,0,1) becomes (0,0,0.5).
        this->normalMatrix = glm::inverse(glm::transpose(glm::mat3(transform)));
    }

    void CPUVertexShader_SimpleTransform::ProcessVertex(Vertex& vertex)
    {
        // The input w is replaced by 1 so that the translation applies; the transformed w is then
        // written back with x, y and z.
        glm::vec4 position = this->matrix * glm::vec4(vertex.position[0], vertex.position[1], vertex.position[2], 1.0f);
        glm::vec3 normal = this->normalMatrix * glm::vec3(vertex.normal[0], vertex.normal[1], vertex.normal[2]);
        for (int component = 0; component < 4; ++component)
            vertex.position[component] = position[component];
        for (int component = 0; component < 3; ++component)
            vertex.normal[component] = normal[component];
        // A w of 0 marks the normal as a direction.
        vertex.normal[3] = 0.0f;
    }
}
