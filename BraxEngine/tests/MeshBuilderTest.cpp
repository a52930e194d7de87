/*
 * Checks MeshBuilder's vertex merging, which compares each emitted vertex with the stored ones
 * using float ==. It reuses the index of the first equal stored vertex, or stores the vertex and
 * gives it the next index. Because of ==, -0 matches +0 and a vertex holding a NaN never matches,
 * not even itself. LinearMerge restates the rule as a brute-force search, and the random test
 * compares the builder with it on meshes full of repeats, signed zeros and NaN. SameBits compares
 * by bytes, which is how the tests see which copy of a zero was stored.
 */
#include <BraxEngine/MeshBuilder.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using BraxEngine::MeshBuilder;

namespace
{
    const float quietNaN = std::numeric_limits<float>::quiet_NaN();

    // The merging rule written as plainly as possible: search every earlier
    // vertex from the first, comparing the floats with ==.
    void LinearMerge(const std::vector<float>& stream, uint32_t size, std::vector<float>& vertices,
                     std::vector<uint32_t>& indices)
    {
        // start + size <= stream.size() walks whole vertices only.
        for (size_t start = 0; start + size <= stream.size(); start += size)
        {
            // UINT32_MAX means not found. The search stops at the first match, so the earliest
            // equal vertex wins.
            uint32_t found = UINT32_MAX;
            for (uint32_t candidate = 0; candidate < vertices.size() / size && found == UINT32_MAX; ++candidate)
            {
                bool equal = true;
                for (uint32_t component = 0; component < size; ++component)
                    equal = equal && vertices[candidate * size + component] == stream[start + component];
                if (equal)
                    found = candidate;
            }
            if (found == UINT32_MAX)
            {
                // The new index is the current vertex count. For example, with size 3 and 6 stored
                // floats, the new vertex becomes index 2.
                found = static_cast<uint32_t>(vertices.size() / size);
                vertices.insert(vertices.end(), stream.begin() + start, stream.begin() + start + size);
            }
            indices.push_back(found);
        }
    }

    bool SameBits(float a, float b)
    {
        // Unlike ==, the byte comparison tells -0 from +0 and treats two NaNs with identical bits
        // as equal.
        return std::memcmp(&a, &b, sizeof(float)) == 0;
    }
}

// Emits first, then second, then first again. The expected indices are 0, then 0 or 1 depending on
// the merge, then 0 again.
TEST(MeshBuilder, EqualVerticesShareAnIndexUnderFloatComparison)
{
    struct Case
    {
        const char* name;
        float second[3];
        bool merged;
    };
    const float first[3] = {1.0f, 0.0f, -2.5f};
    const Case cases[] = {
        {"same floats", {1.0f, 0.0f, -2.5f}, true},
        {"negative zero equals zero", {1.0f, -0.0f, -2.5f}, true},
        {"one float different", {1.0f, 0.0f, -2.4999998f}, false},
        {"last float different", {1.0f, 0.0f, 2.5f}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MeshBuilder builder(3);
        builder.EmitVertex(first);
        builder.EmitVertex(c.second);
        builder.EmitVertex(first);
        const uint32_t second = c.merged ? 0 : 1;
        ASSERT_EQ(builder.indices.count, 3u);
        EXPECT_EQ(builder.indices.buffer[0], 0u);
        EXPECT_EQ(builder.indices.buffer[1], second);
        EXPECT_EQ(builder.indices.buffer[2], 0u);
        EXPECT_EQ(builder.GetVertexCount(), c.merged ? 1u : 2u);
        // The first occurrence is what is stored: +0 stays +0.
        EXPECT_TRUE(SameBits(builder.vertices.buffer[1], 0.0f));
    }
}

// The same NaN vertex emitted twice is stored twice. FindVertex returns false and leaves index at
// its earlier value, 99.
TEST(MeshBuilder, AVertexWithNaNNeverMatches)
{
    MeshBuilder builder(2);
    const float withNaN[2] = {quietNaN, 1.0f};
    builder.EmitVertex(withNaN);
    builder.EmitVertex(withNaN);
    uint32_t index = 99;
    EXPECT_FALSE(builder.FindVertex(withNaN, index));
    EXPECT_EQ(index, 99u);
    EXPECT_EQ(builder.GetVertexCount(), 2u);
    EXPECT_EQ(builder.indices.buffer[0], 0u);
    EXPECT_EQ(builder.indices.buffer[1], 1u);

    // A stored vertex emitted again from the builder's own storage, NaN and all.
    for (int repeat = 0; repeat < 40; ++repeat)
        builder.EmitVertex(builder.vertices.buffer);
    EXPECT_EQ(builder.GetVertexCount(), 42u);
    // Vertex 41 is the last one stored, at floats 82 and 83.
    EXPECT_TRUE(std::isnan(builder.vertices.buffer[2 * 41]));
    EXPECT_EQ(builder.vertices.buffer[2 * 41 + 1], 1.0f);
}

// 3, -0 and 7 are stored as indices 0, 1 and 2. Looking up +0 finds index 1 because -0 == 0.
// Neither 8 nor NaN is found.
TEST(MeshBuilder, FindVertexGivesTheFirstEqualVertex)
{
    MeshBuilder builder(1);
    const float values[] = {3.0f, -0.0f, 7.0f};
    for (float value : values)
        builder.EmitVertex(&value);
    struct Case
    {
        float value;
        bool found;
        uint32_t index;
    };
    const Case cases[] = {{3.0f, true, 0}, {0.0f, true, 1}, {-0.0f, true, 1}, {7.0f, true, 2}, {8.0f, false, 0}, {quietNaN, false, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        uint32_t index = 0;
        EXPECT_EQ(builder.FindVertex(&c.value, index), c.found);
        if (c.found)
        {
            EXPECT_EQ(index, c.index);
        }
    }
}

// The index of seen vertices must give exactly the linear search's result:
// the same indices and the same stored floats, bit for bit.
TEST(MeshBuilder, MergesLikeALinearSearchOnRandomMeshes)
{
    // The fixed seed makes every run generate the same 40 meshes.
    std::mt19937 random(20261212);
    for (int mesh = 0; mesh < 40; ++mesh)
    {
        SCOPED_TRACE(mesh);
        // Each vertex has 1 to 9 floats, and each mesh has 1 to 600 vertices.
        const uint32_t size = 1 + random() % 9;
        const uint32_t vertexCount = 1 + random() % 600;
        // Few distinct values so that duplicates are common; -0, +0 and NaN mixed in.
        const float palette[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, quietNaN, 1e30f, -1e-30f};
        std::vector<float> stream;
        std::vector<float> earlier;
        for (uint32_t vertex = 0; vertex < vertexCount; ++vertex)
        {
            const uint32_t choice = random() % 10;
            // Once earlier vertices exist, about 4 in 10 vertices repeat one of them.
            if (choice < 4 && !earlier.empty())
            {
                // An exact repeat of an earlier vertex, with zeros swapped for -0 at random.
                const size_t start = (random() % (earlier.size() / size)) * size;
                for (uint32_t component = 0; component < size; ++component)
                {
                    float value = earlier[start + component];
                    // A zero with its sign flipped is still equal under == but differs in bits.
                    // This checks that the first stored copy's bits are the ones kept.
                    if (value == 0.0f && random() % 2 == 0)
                        value = -value;
                    stream.push_back(value);
                }
            }
            else
            {
                for (uint32_t component = 0; component < size; ++component)
                {
                    const uint32_t pick = random() % 100;
                    // NaN rarely, so that most vertices can still merge.
                    float value = pick < 2 ? quietNaN : palette[pick % 8 == 5 ? 0 : pick % 8];
                    stream.push_back(value);
                }
            }
            // earlier holds every emitted vertex, repeats included, so a repeat may copy an
            // earlier repeat.
            earlier.insert(earlier.end(), stream.end() - size, stream.end());
        }

        std::vector<float> expectedVertices;
        std::vector<uint32_t> expectedIndices;
        LinearMerge(stream, size, expectedVertices, expectedIndices);

        MeshBuilder builder(size);
        for (size_t start = 0; start < stream.size(); start += size)
            builder.EmitVertex(&stream[start]);

        // ASSERT ends the test at the first mismatch, so one bad mesh does not flood the output.
        ASSERT_EQ(builder.indices.count, expectedIndices.size());
        for (size_t index = 0; index < expectedIndices.size(); ++index)
            ASSERT_EQ(builder.indices.buffer[index], expectedIndices[index]) << "index " << index;
        ASSERT_EQ(builder.vertices.count, expectedVertices.size());
        for (size_t component = 0; component < expectedVertices.size(); ++component)
            ASSERT_TRUE(SameBits(builder.vertices.buffer[component], expectedVertices[component])) << "float " << component;
    }
}
