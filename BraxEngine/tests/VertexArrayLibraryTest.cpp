/*
 * Tests of VertexArrayLibrary's factories. CreateBox must give 24 vertices of 14 floats (position,
 * texture coordinates, normal, tangent, bitangent) and 36 counter-clockwise indices.
 * CreateCombined must merge arrays into one position-only array with offset indices, and
 * GetFullscreenQuadVA must hand back one cached quad. CreateFromMeshBuilder must widen the
 * builder's 8-float vertices to 14 and fill the tangent. Vector3, Cross and ExpectNear build
 * expected vectors and compare three consecutive floats within 1e-6.
 */
#include <BraxEngine/MeshBuilder.h>
#include <BraxEngine/VertexArray.h>
#include <BraxEngine/VertexArrayLibrary.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using BraxEngine::VertexArray;
using BraxEngine::VertexArrayLibrary;
using BraxEngine::VertexFormat;

namespace
{
    struct Vector3
    {
        float x, y, z;
    };

    // Right-handed cross product, for example Cross({0, 0, 1}, {1, 0, 0}) = {0, 1, 0}, the +z
    // face's expected bitangent below.
    Vector3 Cross(const Vector3& a, const Vector3& b)
    {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }

    // actual must point at three consecutive floats, such as a position or a normal inside a
    // vertex.
    void ExpectNear(const float* actual, const Vector3& expected, const char* what)
    {
        EXPECT_NEAR(actual[0], expected.x, 1e-6f) << what;
        EXPECT_NEAR(actual[1], expected.y, 1e-6f) << what;
        EXPECT_NEAR(actual[2], expected.z, 1e-6f) << what;
    }
}

TEST(VertexArrayLibrary, BoxHasFourVerticesAndTwoTrianglesPerFace)
{
    // The expected corners show the arguments act as half-extents: x spans ±1, y spans ±2 and z
    // spans ±3.
    std::unique_ptr<VertexArray> box(VertexArrayLibrary::CreateBox(1, 2, 3));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->usage, 0);
    // 14 floats per vertex: 3 position, 2 texture, 3 normal, 3 tangent, 3 bitangent, read below at
    // offsets 0, 3, 5, 8 and 11.
    EXPECT_EQ(box->format.GetSize(), 14);
    ASSERT_EQ(box->vertexCount, 24u);
    ASSERT_EQ(box->indexCount, 36u);

    struct Face
    {
        const char* name;
        Vector3 normal;
        Vector3 topLeft;
        Vector3 topRight;
    };
    // Faces come in this order, each owning four consecutive vertices. topLeft is the face's
    // corner 0 and topRight its corner 3.
    const Face faces[] = {
        {"+z", {0, 0, 1}, {-1, 2, 3}, {1, 2, 3}},   {"+x", {1, 0, 0}, {1, 2, 3}, {1, 2, -3}},
        {"-z", {0, 0, -1}, {1, 2, -3}, {-1, 2, -3}}, {"-x", {-1, 0, 0}, {-1, 2, -3}, {-1, 2, 3}},
        {"+y", {0, 1, 0}, {-1, 2, -3}, {1, 2, -3}},  {"-y", {0, -1, 0}, {-1, -2, 3}, {1, -2, 3}},
    };
    // Texture coordinates expected for corners 0 to 3 of every face.
    const float textureCoordinates[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (uint32_t f = 0; f < 6; ++f)
    {
        SCOPED_TRACE(faces[f].name);
        // Each face is two triangles, 0-1-2 and 2-3-0, relative to its first vertex 4f. For
        // example the -z face (f = 2) gives 8, 9, 10, 10, 11, 8.
        const uint32_t expectedIndices[6] = {4 * f, 4 * f + 1, 4 * f + 2, 4 * f + 2, 4 * f + 3, 4 * f};
        for (uint32_t i = 0; i < 6; ++i)
            EXPECT_EQ(box->indices[6 * f + i], expectedIndices[i]);
        ExpectNear(box->vertices + 14 * (4 * f), faces[f].topLeft, "top left");
        ExpectNear(box->vertices + 14 * (4 * f + 3), faces[f].topRight, "top right");
        for (uint32_t corner = 0; corner < 4; ++corner)
        {
            const float* vertex = box->vertices + 14 * (4 * f + corner);
            EXPECT_EQ(vertex[3], textureCoordinates[corner][0]);
            EXPECT_EQ(vertex[4], textureCoordinates[corner][1]);
            ExpectNear(vertex + 5, faces[f].normal, "normal");
            // A right-handed frame: bitangent = normal x tangent, all unit length.
            const Vector3 tangent = {vertex[8], vertex[9], vertex[10]};
            // The bitangent is not compared with a fixed vector; it must equal normal × tangent
            // for whatever tangent the box stored.
            ExpectNear(vertex + 11, Cross(faces[f].normal, tangent), "bitangent");
            // Only the tangent's length is checked directly; the normal is compared with unit
            // vectors above.
            EXPECT_NEAR(tangent.x * tangent.x + tangent.y * tangent.y + tangent.z * tangent.z, 1.0f, 1e-6f);
        }
    }
}

TEST(VertexArrayLibrary, UnitBoxFrontFaceHasTheStandardTangentFrame)
{
    // The +z face is the first face, so its corners are vertices 0 to 3.
    std::unique_ptr<VertexArray> box(VertexArrayLibrary::CreateBox(1, 1, 1));
    ASSERT_EQ(box->vertexCount, 24u);
    ASSERT_EQ(box->indexCount, 36u);
    for (uint32_t corner = 0; corner < 4; ++corner)
    {
        SCOPED_TRACE(corner);
        const float* vertex = box->vertices + 14 * corner;
        ExpectNear(vertex + 5, {0, 0, 1}, "normal");
        ExpectNear(vertex + 8, {1, 0, 0}, "tangent");
        ExpectNear(vertex + 11, {0, 1, 0}, "bitangent");
    }
    // Counter-clockwise seen from outside: the first triangle's normal points out.
    const float* a = box->vertices + 14 * box->indices[0];
    const float* b = box->vertices + 14 * box->indices[1];
    const float* c = box->vertices + 14 * box->indices[2];
    // Crossing edge a→b with edge a→c gives the triangle's winding normal. A positive z on the +z
    // face means the indices run counter-clockwise seen from outside.
    const Vector3 normal = Cross({b[0] - a[0], b[1] - a[1], b[2] - a[2]}, {c[0] - a[0], c[1] - a[1], c[2] - a[2]});
    EXPECT_GT(normal.z, 0.0f);
}

TEST(VertexArrayLibrary, CombinedArraysKeepPositionsAndOffsetIndices)
{
    VertexArray first(0, VertexFormat::P3T2N3);
    std::vector<float> firstVertices;
    for (int vertex = 0; vertex < 4; ++vertex)
    {
        // Positions x = vertex, y = 10 + vertex and z = 20 + vertex make every vertex recognisable
        // after merging. The texture and normal floats must be dropped.
        const float values[8] = {float(vertex), 10.0f + vertex, 20.0f + vertex, 0.5f, 0.5f, 0, 1, 0};
        firstVertices.insert(firstVertices.end(), values, values + 8);
    }
    const uint32_t firstIndices[] = {0, 1, 2, 2, 3, 0};
    first.SetVertexData(4, firstVertices.data());
    first.SetIndexData(6, firstIndices);

    // Two position components only: the third is the library's to fill.
    VertexArray second(0, VertexFormat::P2);
    const float secondVertices[] = {100, 101, 102, 103, 104, 105};
    const uint32_t secondIndices[] = {0, 1, 2};
    second.SetVertexData(3, secondVertices);
    second.SetIndexData(3, secondIndices);

    VertexArray* arrays[] = {&first, &second};
    // The result keeps positions only, 3 floats per vertex, whatever the inputs' formats.
    std::unique_ptr<VertexArray> combined(VertexArrayLibrary::CreateCombined(arrays, 2));
    ASSERT_NE(combined, nullptr);
    EXPECT_EQ(combined->format.GetSize(), 3);
    ASSERT_EQ(combined->vertexCount, 7u);
    ASSERT_EQ(combined->indexCount, 9u);
    for (int vertex = 0; vertex < 4; ++vertex)
        ExpectNear(combined->vertices + 3 * vertex, {float(vertex), 10.0f + vertex, 20.0f + vertex}, "first");
    for (int vertex = 0; vertex < 3; ++vertex)
    {
        // Only x and y of the second array's vertices are compared; its filled third component is
        // not checked here.
        EXPECT_EQ(combined->vertices[3 * (4 + vertex)], secondVertices[2 * vertex]);
        EXPECT_EQ(combined->vertices[3 * (4 + vertex) + 1], secondVertices[2 * vertex + 1]);
    }
    // The second array's indices 0, 1, 2 are shifted by the first array's 4 vertices to 4, 5, 6.
    const uint32_t expectedIndices[] = {0, 1, 2, 2, 3, 0, 4, 5, 6};
    EXPECT_EQ(std::vector<uint32_t>(combined->indices, combined->indices + 9),
              std::vector<uint32_t>(expectedIndices, expectedIndices + 9));
    EXPECT_FALSE(combined->verticesMapped);
    EXPECT_FALSE(combined->indicesMapped);

    // A null list of arrays or a count of zero gives no array.
    EXPECT_EQ(VertexArrayLibrary::CreateCombined(nullptr, 2), nullptr);
    EXPECT_EQ(VertexArrayLibrary::CreateCombined(arrays, 0), nullptr);
}

TEST(VertexArrayLibrary, FullscreenQuadIsMadeOnce)
{
    // The quad is fetched, not created, so the test does not delete it.
    VertexArray* quad = VertexArrayLibrary::GetFullscreenQuadVA();
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(VertexArrayLibrary::GetFullscreenQuadVA(), quad);
    EXPECT_EQ(quad->format.GetSize(), 2);
    // Corners of the -1 to 1 square, listed counter-clockwise from the bottom left.
    const float vertices[] = {-1, -1, 1, -1, 1, 1, -1, 1};
    const uint32_t indices[] = {0, 1, 2, 2, 3, 0};
    ASSERT_EQ(quad->vertexCount, 4u);
    ASSERT_EQ(quad->indexCount, 6u);
    EXPECT_EQ(std::vector<float>(quad->vertices, quad->vertices + 8), std::vector<float>(vertices, vertices + 8));
    EXPECT_EQ(std::vector<uint32_t>(quad->indices, quad->indices + 6), std::vector<uint32_t>(indices, indices + 6));
}

TEST(VertexArrayLibrary, MeshBuilderVerticesBecomeTheFirstEightFloats)
{
    BraxEngine::MeshBuilderP3T2N3 builder;
    const float positions[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const float uvs[3][2] = {{0, 0}, {1, 0}, {0, 1}};
    const float normal[3] = {0, 0, 1};
    for (int corner = 0; corner < 3; ++corner)
        builder.EmitVertex(positions[corner], uvs[corner], normal);
    // Repeating vertex 0 leaves the vertex count at 3 but adds a fourth index, so the builder
    // reuses the existing vertex for an equal one.
    builder.EmitVertex(positions[0], uvs[0], normal);
    EXPECT_EQ(builder.GetVertexCount(), 3u);
    std::unique_ptr<VertexArray> array(VertexArrayLibrary::CreateFromMeshBuilder(builder));
    ASSERT_EQ(array->vertexCount, 3u);
    ASSERT_EQ(array->indexCount, 4u);
    for (uint32_t vertex = 0; vertex < 3; ++vertex)
        for (int component = 0; component < 8; ++component)
            EXPECT_EQ(array->vertices[14 * vertex + component], builder.vertices.buffer[8 * vertex + component]);
    // u grows from 0 to 1 along +x between the first two corners, so vertex 0's tangent at offset
    // 8 must be +x.
    ExpectNear(array->vertices + 8, {1, 0, 0}, "tangent");
}
