/*
 * Tests CPUVertexShader::Execute and its two shaders. Execute reads each vertex's attributes, as
 * laid out by a VertexFormat, into a Vertex record and hands it to ProcessVertex. RecordingShader
 * only keeps copies of what arrives, which shows the loading itself. SimpleTransform applies one
 * matrix, and Skinning blends bone skinning matrices by each vertex's weights; the tests check the
 * floats written to the destination array.
 */
#include <BraxEngine/Bone.h>
#include <BraxEngine/CPUVertexShader_SimpleTransform.h>
#include <BraxEngine/CPUVertexShader_Skinning.h>

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <vector>

using namespace BraxEngine;

namespace
{
    // Records what each vertex looked like when it arrived, and changes nothing.
    class RecordingShader : public CPUVertexShader
    {
    public:
        // push_back keeps a copy, so each record shows the vertex as it arrived.
        void ProcessVertex(Vertex& vertex) override { this->seen.push_back(vertex); }
        std::vector<Vertex> seen;
    };

    // P3T2N3T3B3 vertex: position, texture coordinate, normal, tangent, bitangent.
    std::vector<float> Vertex14(const glm::vec3& p, const glm::vec3& n, const glm::vec3& t, const glm::vec3& b)
    {
        // 14 floats; the texture coordinate is fixed at (0.5, 0.25) so its pass-through can be
        // checked.
        return {p.x, p.y, p.z, 0.5f, 0.25f, n.x, n.y, n.z, t.x, t.y, t.z, b.x, b.y, b.z};
    }
}

TEST(CPUVertexShader, LoadsPresentAttributesIntoFourFloatVectors)
{
    // Position 3, colour 4 (never loaded), normal 2, texture coordinate 1.
    const int pairs[] = {0, 3, 5, 4, 2, 2, 1, 1, -1};
    // The pairs are attribute and component count, ended by -1: 3 + 4 + 2 + 1 = 10 floats a
    // vertex. The data's 20 floats are two such vertices, in the order the pairs list them, with
    // the 9s in the colour slots.
    const VertexFormat format(pairs);
    const float data[] = {1, 2, 3, 9, 9, 9, 9, 4, 5, 6,
                          7, 8, 9, 9, 9, 9, 9, 10, 11, 12};
    RecordingShader shader;
    ASSERT_TRUE(shader.Execute(data, format, 2, const_cast<float*>(data)));
    EXPECT_EQ(10, shader.vertexSize);
    EXPECT_TRUE(shader.attributePresent[0] && shader.attributePresent[1] && shader.attributePresent[2]);
    EXPECT_FALSE(shader.attributePresent[3] || shader.attributePresent[4]);
    ASSERT_EQ(2u, shader.seen.size());

    const CPUVertexShader::Vertex& second = shader.seen[1];
    EXPECT_EQ(1, second.vertexIndex);
    // The second vertex starts at float 10: 7, 8, 9 are its position, the four 9s its colour, 10,
    // 11 its normal and 12 its texture coordinate; unfilled components are 0.
    const float position[4] = {7, 8, 9, 0};  // a three-component position loads with w = 0
    const float normal[4] = {10, 11, 0, 0};
    const float textureCoord[4] = {12, 0, 0, 0};
    for (int component = 0; component < 4; ++component)
    {
        EXPECT_EQ(position[component], second.position[component]);
        EXPECT_EQ(normal[component], second.normal[component]);
        EXPECT_EQ(textureCoord[component], second.textureCoord[component]);
        EXPECT_EQ(0.0f, second.tangent[component]);
        EXPECT_EQ(0.0f, second.bitangent[component]);
    }
}

TEST(CPUVertexShader, RefusesMissingArraysAndWritesNothing)
{
    // A null source or destination fails before any vertex reaches the shader, and the destination
    // keeps its 42s.
    const float source[14] = {};
    float destination[14];
    for (float& value : destination)
        value = 42.0f;
    RecordingShader shader;
    EXPECT_FALSE(shader.Execute(source, VertexFormat::P3T2N3T3B3, 1, nullptr));
    EXPECT_FALSE(shader.Execute(nullptr, VertexFormat::P3T2N3T3B3, 1, destination));
    EXPECT_TRUE(shader.seen.empty());
    for (float value : destination)
        EXPECT_EQ(42.0f, value);
    // A count of 0 with both arrays present succeeds and processes nothing.
    EXPECT_TRUE(shader.Execute(source, VertexFormat::P3T2N3T3B3, 0, destination));
    EXPECT_TRUE(shader.seen.empty());
}

TEST(CPUVertexShader, SimpleTransformMovesPositionsAndTurnsNormals)
{
    // Scale x by 2, turn 90 degrees about z, move by (10, 0, 0).
    glm::mat4 transform = glm::translate(glm::mat4(1.0f), glm::vec3(10, 0, 0)) *
                          glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 0, 1)) *
                          glm::scale(glm::mat4(1.0f), glm::vec3(2, 1, 1));
    // Normal (1, 1, 0) and tangent (1, 0, 0) differ, so the test can tell that normals go through
    // the inverse transpose and tangents are left alone.
    std::vector<float> vertex = Vertex14(glm::vec3(1, 1, 0), glm::vec3(1, 1, 0), glm::vec3(1, 0, 0), glm::vec3(0, 1, 0));
    const std::vector<float> original = vertex;
    CPUVertexShader_SimpleTransform shader(transform);
    // Source and destination the same array.
    ASSERT_TRUE(shader.Execute(vertex.data(), VertexFormat::P3T2N3T3B3, 1, vertex.data()));

    // (1, 1, 0) -> (2, 1, 0) -> (-1, 2, 0) -> (9, 2, 0).
    EXPECT_NEAR(9.0f, vertex[0], 1e-5f);
    EXPECT_NEAR(2.0f, vertex[1], 1e-5f);
    EXPECT_NEAR(0.0f, vertex[2], 1e-5f);
    // Normals by the inverse transpose: (1, 1, 0) -> (0.5, 1, 0) -> (-1, 0.5, 0), not normalised.
    EXPECT_NEAR(-1.0f, vertex[5], 1e-5f);
    EXPECT_NEAR(0.5f, vertex[6], 1e-5f);
    EXPECT_NEAR(0.0f, vertex[7], 1e-5f);
    // Texture coordinate, tangent and bitangent pass unchanged.
    for (int index : {3, 4, 8, 9, 10, 11, 12, 13})
        EXPECT_EQ(original[index], vertex[index]) << index;
}

TEST(CPUVertexShader, SkinningBlendsWeightedBonesAndCollapsesUnweightedVertices)
{
    // One bone moves by (0, 4, 0); the other turns 90 degrees about z, taking (x, y) to (-y, x).
    Bone moved, turned;
    moved.skinningMatrix = glm::translate(glm::mat4(1.0f), glm::vec3(0, 4, 0));
    turned.skinningMatrix = glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 0, 1));

    std::vector<float> vertices;
    for (int index = 0; index < 3; ++index)
    {
        std::vector<float> v = Vertex14(glm::vec3(2, 0, 0), glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1));
        vertices.insert(vertices.end(), v.begin(), v.end());
    }
    // Each entry gives the weights of the vertex with the same index: vertex 0 is fully moved,
    // vertex 1 half moved and half turned, and vertex 2 has no weights.
    VertexBoneWeights weights[3];
    weights[0].PushBack(VertexBoneWeight{&moved, 1.0f});
    weights[1].PushBack(VertexBoneWeight{&moved, 0.5f});
    weights[1].PushBack(VertexBoneWeight{&turned, 0.5f});
    // weights[2] empty

    std::vector<float> out(vertices.size(), 42.0f);
    CPUVertexShader_Skinning shader;
    shader.boneWeights = weights;
    ASSERT_TRUE(shader.Execute(vertices.data(), VertexFormat::P3T2N3T3B3, 3, out.data()));

    struct Expected { float position[3]; float normal[3]; float tangent[3]; };
    const Expected expected[3] = {
        {{2, 4, 0}, {1, 0, 0}, {0, 1, 0}},          // translation moves positions only
        {{1, 3, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}},  // half of each, not normalised
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},          // no bones: the origin, zero vectors
    };
    for (int index = 0; index < 3; ++index)
    {
        SCOPED_TRACE(index);
        // Each vertex spans 14 floats: position at 0, normal at 5, tangent at 8.
        const float* v = out.data() + 14 * index;
        for (int component = 0; component < 3; ++component)
        {
            EXPECT_NEAR(expected[index].position[component], v[component], 1e-6f);
            EXPECT_NEAR(expected[index].normal[component], v[5 + component], 1e-6f);
            EXPECT_NEAR(expected[index].tangent[component], v[8 + component], 1e-6f);
        }
        EXPECT_EQ(0.5f, v[3]);  // texture coordinate copied through
        EXPECT_EQ(0.25f, v[4]);
    }
    // The last vertex's bitangent is zero too.
    EXPECT_EQ(0.0f, out[28 + 11]);
    EXPECT_EQ(0.0f, out[28 + 13]);
}
