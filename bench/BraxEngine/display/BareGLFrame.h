#pragma once

#include <braxgl/braxgl.h>

#include <glm/glm.hpp>

#include <string>
#include <utility>
#include <vector>

// The floor of the frame benchmark: the deferred renderer's frame issued
// straight through GL, with nothing of the engine: the same targets and
// formats, the same passes over the same meshes, the same shader texts and
// the same per-draw matrix arithmetic, with uniform locations looked up once.
class BareGLFrame
{
public:
    struct Mesh
    {
        std::vector<float> vertices;    // 14 floats a vertex: position, uv, normal, tangent, bitangent
        std::vector<uint32_t> indices;
    };

    struct Draw
    {
        int mesh;
        glm::mat4 world;
    };

    struct Sources
    {
        std::string materialVertex, materialFragment;
        std::string lightVertex;
        std::string ambientDirectional, ambientPoint, ambient, directional, point;
        std::string quadVertex, combiner, copy;
    };

    struct PointLight
    {
        glm::vec3 position;     // world
        glm::vec3 colour;
        glm::vec3 attenuation;
    };

    // Needs a current context; false when a program does not build.
    bool Setup(int width, int height, const Sources& sources, const std::vector<Mesh>& meshes,
               const std::vector<uint8_t>& textureRGBA, int textureSize);
    void Release();

    // directional: colour and world direction of each light. One frame into the window's back buffer, swapped by the caller.
    void Render(const glm::mat4& projection, const glm::mat4& view, const std::vector<Draw>& draws,
                const std::vector<glm::vec3>& ambient, const std::vector<std::pair<glm::vec3, glm::vec3>>& directional,
                const std::vector<PointLight>& points);

    std::string error;

private:
    enum Kind { A1D1, A1P1, A1, D1, P1, KindCount };

    struct Program
    {
        GLuint program = 0;
        GLint mvp = -1, normal = -1, modelView = -1;
        GLint ambientColour = -1, directionalColour = -1, directionalDirection = -1;
        GLint pointPosition = -1, pointColour = -1, pointConstant = -1, pointLinear = -1, pointQuadratic = -1;
        GLint normals = -1, screenSize = -1;
        GLint samplers[4] = {-1, -1, -1, -1};
    };

    bool Build(Program& program, const std::string& vertex, const std::string& fragment);
    void DrawMeshes(const Program& program, const glm::mat4& projection, const glm::mat4& view,
                    const std::vector<Draw>& draws, bool normalFromMVP, const glm::vec3* ambient,
                    const glm::vec3* directionalColour, const glm::vec3* directionalDirection, const PointLight* point,
                    const glm::vec3* pointPosition);
    void BindMesh(int mesh);

    int width = 0, height = 0;
    GLuint textures[7] = {};    // depth, colour, material 0, material 1, normals, lighting 0, lighting 1
    GLuint framebuffers[3] = {};    // material, lighting, combiner
    GLuint diffuse = 0;
    std::vector<GLuint> buffers;    // vertex and index buffer per mesh
    std::vector<GLsizei> indexCounts;
    GLuint quadBuffers[2] = {};
    Program material, lights[KindCount], combiner, copy;
};
