/*
 * Tests of VertexArray's contract. A new array is empty with both changed flags set, and
 * SetVertexData and SetIndexData copy or size the data and set only their own flag. Mapping twice
 * is refused, unmapping sets the flag, and GenerateTangentsAndBitangents works only on 14-float
 * vertices and looks at whole triangles only. Optimise merges equal vertices in first-use order
 * and refuses indices past the vertices. ClearFlags lets each test see exactly which call sets
 * verticesChanged and indicesChanged.
 */
#include <BraxEngine/VertexArray.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using BraxEngine::VertexArray;
using BraxEngine::VertexFormat;

namespace
{
    // New arrays start with both flags true, so tests clear them first to see which later call
    // sets them.
    void ClearFlags(VertexArray& array)
    {
        array.verticesChanged = false;
        array.indicesChanged = false;
    }

    std::vector<float> Floats(const VertexArray& array)
    {
        // The array's floats, vertexCount × stride of them, copied out for whole-vector
        // comparison.
        return std::vector<float>(array.vertices, array.vertices + array.vertexCount * array.format.GetSize());
    }

    // One P3T2N3T3B3 vertex with its tangent frame left at 0.
    void PushVertex(std::vector<float>& out, float x, float y, float z, float u, float v, float nx, float ny, float nz)
    {
        // Floats 8 to 13, the tangent and bitangent, start at 0 so a test can tell which vertices
        // the generator wrote.
        const float vertex[14] = {x, y, z, u, v, nx, ny, nz, 0, 0, 0, 0, 0, 0};
        out.insert(out.end(), vertex, vertex + 14);
    }
}

TEST(VertexArray, StartsEmptyAndMarkedChanged)
{
    VertexArray array(2, VertexFormat::P3T2);
    // usage is stored as given, and the P3T2 layout is 5 floats per vertex.
    EXPECT_EQ(array.usage, 2);
    EXPECT_EQ(array.format.GetSize(), 5);
    EXPECT_EQ(array.vertices, nullptr);
    EXPECT_EQ(array.vertexCount, 0u);
    EXPECT_EQ(array.indices, nullptr);
    EXPECT_EQ(array.indexCount, 0u);
    EXPECT_FALSE(array.verticesMapped);
    EXPECT_FALSE(array.indicesMapped);
    EXPECT_EQ(array.rendererData, nullptr);
    EXPECT_TRUE(array.verticesChanged);
    EXPECT_TRUE(array.indicesChanged);
}

TEST(VertexArray, SettingDataCopiesItAndMarksItChanged)
{
    VertexArray array(0, VertexFormat::P2);
    ClearFlags(array);
    const float vertices[] = {1, 2, 3, 4, 5, 6};
    const uint32_t indices[] = {2, 1, 0};
    array.SetVertexData(3, vertices);
    EXPECT_TRUE(array.verticesChanged);
    EXPECT_FALSE(array.indicesChanged);
    array.SetIndexData(3, indices);
    EXPECT_TRUE(array.indicesChanged);
    EXPECT_EQ(array.vertexCount, 3u);
    EXPECT_EQ(Floats(array), std::vector<float>(vertices, vertices + 6));
    // A different pointer with equal contents shows the array holds its own copy.
    EXPECT_NE(array.vertices, vertices);
    EXPECT_EQ(std::vector<uint32_t>(array.indices, array.indices + 3), std::vector<uint32_t>(indices, indices + 3));

    // Without data the arrays have their size.
    array.SetVertexData(5, nullptr);
    array.SetIndexData(4, nullptr);
    EXPECT_EQ(array.vertexCount, 5u);
    EXPECT_EQ(array.indexCount, 4u);
    ASSERT_NE(array.vertices, nullptr);
    // Index 9 is the last float of 5 two-float vertices, and index 3 the last of 4 indices.
    // Writing both checks that the storage has the requested size.
    array.vertices[9] = 1.0f;
    array.indices[3] = 7;

    // A count of zero leaves the array with no vertices.
    array.SetVertexData(0, nullptr);
    EXPECT_EQ(array.vertexCount, 0u);
}

TEST(VertexArray, MappingTwiceIsRefusedAndUnmappingMarksChanged)
{
    VertexArray array(0, VertexFormat::P2);
    const float vertices[] = {1, 2};
    const uint32_t indices[] = {0, 0, 0};
    array.SetVertexData(1, vertices);
    array.SetIndexData(3, indices);
    ClearFlags(array);

    float* mapped = array.MapVertexData();
    // Mapping returns the array's own storage, and the changed flag stays clear until the data is
    // unmapped.
    EXPECT_EQ(mapped, array.vertices);
    EXPECT_TRUE(array.verticesMapped);
    // While mapped, a second map returns nullptr instead of the storage.
    EXPECT_EQ(array.MapVertexData(), nullptr);
    EXPECT_FALSE(array.verticesChanged);
    array.UnmapVertexData();
    EXPECT_FALSE(array.verticesMapped);
    EXPECT_TRUE(array.verticesChanged);
    // After unmapping the data can be mapped again.
    EXPECT_NE(array.MapVertexData(), nullptr);

    uint32_t* mappedIndices = array.MapIndexData();
    EXPECT_EQ(mappedIndices, array.indices);
    EXPECT_EQ(array.MapIndexData(), nullptr);
    EXPECT_FALSE(array.indicesChanged);
    array.UnmapIndexData();
    EXPECT_TRUE(array.indicesChanged);
}

TEST(VertexArray, TangentGenerationNeedsTheFiveAttributes)
{
    // None of these layouts has the 14-float vertex with tangent and bitangent slots, so
    // generation must refuse.
    const VertexFormat* formats[] = {&VertexFormat::P3T2N3, &VertexFormat::P3T2, &VertexFormat::P2T2C4};
    for (const VertexFormat* format : formats)
    {
        SCOPED_TRACE(format->GetSize());
        VertexArray array(0, *format);
        std::vector<float> vertices(3 * format->GetSize(), 0.25f);
        const uint32_t indices[] = {0, 1, 2};
        array.SetVertexData(3, vertices.data());
        array.SetIndexData(3, indices);
        ClearFlags(array);
        EXPECT_FALSE(array.GenerateTangentsAndBitangents());
        // A refused call leaves the 0.25 fill and both flags exactly as they were.
        EXPECT_EQ(Floats(array), vertices);
        EXPECT_FALSE(array.verticesChanged);
        EXPECT_FALSE(array.indicesChanged);
    }
}

TEST(VertexArray, TangentsFollowTheTextureCoordinatesOfEachTriangle)
{
    // A triangle in the xy plane facing +z with u along +x and v along -y (rows
    // downwards), and one with its texture mirrored in u.
    struct Case
    {
        const char* name;
        float uScale;
        float expectedTangent[3];
        float expectedBitangent[3];
    };
    // From vertex 0, u grows along +x in the first case and along -x in the second, so the tangent
    // flips from +x to -x. Each expected bitangent equals normal × tangent: (0, 0, 1) × (-1, 0, 0)
    // = (0, -1, 0).
    const Case cases[] = {
        {"u along x", 1.0f, {1, 0, 0}, {0, 1, 0}},
        {"u mirrored", -1.0f, {-1, 0, 0}, {0, -1, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VertexArray array(0, VertexFormat::P3T2N3T3B3);
        std::vector<float> vertices;
        PushVertex(vertices, -1, 1, 0, 0, 0, 0, 0, 1);
        PushVertex(vertices, -1, -1, 0, 0, 1, 0, 0, 1);
        PushVertex(vertices, 1, -1, 0, c.uScale, 1, 0, 0, 1);
        const uint32_t indices[] = {0, 1, 2};
        array.SetVertexData(3, vertices.data());
        array.SetIndexData(3, indices);
        ASSERT_TRUE(array.GenerateTangentsAndBitangents());
        for (uint32_t vertex = 0; vertex < 3; ++vertex)
        {
            const float* v = array.vertices + 14 * vertex;
            for (int axis = 0; axis < 3; ++axis)
            {
                // All three vertices of the triangle get the same frame, with the tangent at
                // floats 8 to 10 and the bitangent at 11 to 13.
                EXPECT_NEAR(v[8 + axis], c.expectedTangent[axis], 1e-6f) << "vertex " << vertex;
                EXPECT_NEAR(v[11 + axis], c.expectedBitangent[axis], 1e-6f) << "vertex " << vertex;
            }
        }
    }
}

TEST(VertexArray, TangentGenerationSkipsTrailingIndicesAndEmptyArrays)
{
    VertexArray empty(0, VertexFormat::P3T2N3T3B3);
    ClearFlags(empty);
    // An empty array still succeeds and sets both changed flags, without leaving anything mapped.
    EXPECT_TRUE(empty.GenerateTangentsAndBitangents());
    EXPECT_TRUE(empty.verticesChanged);
    EXPECT_TRUE(empty.indicesChanged);
    EXPECT_FALSE(empty.verticesMapped);
    EXPECT_FALSE(empty.indicesMapped);

    // Vertex 3 is named only by the trailing two indices: it keeps its zeros.
    struct Case
    {
        uint32_t indexCount;
    };
    // With 4 or 5 indices only the first complete triple, 0-1-2, forms a triangle; the leftover
    // indices are skipped.
    const Case cases[] = {{4}, {5}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.indexCount);
        VertexArray array(0, VertexFormat::P3T2N3T3B3);
        std::vector<float> vertices;
        PushVertex(vertices, 0, 0, 0, 0, 0, 0, 0, 1);
        PushVertex(vertices, 1, 0, 0, 1, 0, 0, 0, 1);
        PushVertex(vertices, 0, 1, 0, 0, 1, 0, 0, 1);
        PushVertex(vertices, 5, 5, 0, 3, 3, 0, 0, 1);
        const uint32_t indices[] = {0, 1, 2, 3, 3};
        array.SetVertexData(4, vertices.data());
        array.SetIndexData(c.indexCount, indices);
        ASSERT_TRUE(array.GenerateTangentsAndBitangents());
        // Vertex 0's tangent x is 1 because u grows from 0 to 1 along +x to vertex 1.
        EXPECT_NEAR(array.vertices[8], 1.0f, 1e-6f);
        for (int component = 8; component < 14; ++component)
            EXPECT_EQ(array.vertices[3 * 14 + component], 0.0f);
    }
}

// All three texture coordinates are equal, so the triangle has no extent in u or v. The call still
// returns true, and the tangents it writes are not finite.
TEST(VertexArray, DegenerateTextureCoordinatesGiveNonFiniteTangents)
{
    VertexArray array(0, VertexFormat::P3T2N3T3B3);
    std::vector<float> vertices;
    PushVertex(vertices, 0, 0, 0, 0.5f, 0.5f, 0, 0, 1);
    PushVertex(vertices, 1, 0, 0, 0.5f, 0.5f, 0, 0, 1);
    PushVertex(vertices, 0, 1, 0, 0.5f, 0.5f, 0, 0, 1);
    const uint32_t indices[] = {0, 1, 2};
    array.SetVertexData(3, vertices.data());
    array.SetIndexData(3, indices);
    ASSERT_TRUE(array.GenerateTangentsAndBitangents());
    for (uint32_t vertex = 0; vertex < 3; ++vertex)
        EXPECT_FALSE(std::isfinite(array.vertices[14 * vertex + 8])) << "vertex " << vertex;
}

TEST(VertexArray, OptimiseMergesEqualVerticesInOrderOfFirstUse)
{
    struct Case
    {
        const char* name;
        std::vector<float> vertices;     // P2
        std::vector<uint32_t> indices;
        std::vector<float> expectedVertices;
        std::vector<uint32_t> expectedIndices;
    };
    // Trace of "duplicates merged": vertex 2 equals vertex 0, so indices 0, 1, 3, 2, 3, 1 map by
    // first use to 0, 1, 2, 0, 2, 1, leaving three vertices. In the last case vertex 1 (-0, 0)
    // compares equal to (0, 0), so it merges into vertex 0 by value and index 1 becomes 0.
    const Case cases[] = {
        {"distinct vertices reordered", {0, 0, 1, 0, 2, 0}, {2, 0, 1}, {2, 0, 0, 0, 1, 0}, {0, 1, 2}},
        {"duplicates merged", {0, 0, 1, 0, 0, 0, 1, 1}, {0, 1, 3, 2, 3, 1}, {0, 0, 1, 0, 1, 1}, {0, 1, 2, 0, 2, 1}},
        {"unused vertices dropped", {9, 9, 1, 1, 2, 2, 3, 3}, {3, 2, 1}, {3, 3, 2, 2, 1, 1}, {0, 1, 2}},
        {"negative zero merged with zero", {0, 0, -0.0f, 0, 1, 1}, {0, 2, 1}, {0, 0, 1, 1}, {0, 1, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VertexArray array(0, VertexFormat::P2);
        array.SetVertexData(static_cast<uint32_t>(c.vertices.size() / 2), c.vertices.data());
        array.SetIndexData(static_cast<uint32_t>(c.indices.size()), c.indices.data());
        ClearFlags(array);
        array.Optimise();
        EXPECT_EQ(Floats(array), c.expectedVertices);
        EXPECT_EQ(std::vector<uint32_t>(array.indices, array.indices + array.indexCount), c.expectedIndices);
        // Optimise sets both changed flags after clearing, even when only the order changes.
        EXPECT_TRUE(array.verticesChanged);
        EXPECT_TRUE(array.indicesChanged);
    }
}

TEST(VertexArray, OptimiseRefusesIndicesPastTheVertices)
{
    // Index 2 names a vertex past the end of the two given, so Optimise must change neither the
    // data nor the flags.
    VertexArray array(0, VertexFormat::P2);
    const float vertices[] = {0, 0, 1, 1};
    const uint32_t indices[] = {0, 1, 2};
    array.SetVertexData(2, vertices);
    array.SetIndexData(3, indices);
    ClearFlags(array);
    array.Optimise();
    EXPECT_EQ(array.vertexCount, 2u);
    EXPECT_EQ(array.indexCount, 3u);
    EXPECT_FALSE(array.verticesChanged);
    EXPECT_FALSE(array.indicesChanged);
}
