/*
 * Builds VertexArray objects from code. It makes an axis-aligned box through a MeshBuilderP3T2N3,
 * and copies builder output into the 14-float P3T2N3T3B3 layout with tangents generated. It also
 * merges several arrays into one position-only array with rebased indices, and makes a fullscreen
 * quad once and shares it.
 */
#include <BraxEngine/VertexArrayLibrary.h>

#include <BraxEngine/MeshBuilder.h>
#include <BraxEngine/VertexArray.h>

#include <algorithm>
#include <cstring>

namespace BraxEngine
{
    namespace
    {
        // One side of the box: its outward normal and four corners given as -1 or 1 per axis,
        // scaled later by the half sizes.
        struct BoxFace
        {
            float normal[3];
            // Corners TL, BL, BR, TR as signs of the half sizes.
            float corners[4][3];
        };

        // Counter-clockwise seen from outside.
        const BoxFace boxFaces[6] = {
            {{0, 0, 1}, {{-1, 1, 1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}}},
            {{1, 0, 0}, {{1, 1, 1}, {1, -1, 1}, {1, -1, -1}, {1, 1, -1}}},
            {{0, 0, -1}, {{1, 1, -1}, {1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}}},
            {{-1, 0, 0}, {{-1, 1, -1}, {-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}}},
            {{0, 1, 0}, {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}}},
            {{0, -1, 0}, {{-1, -1, 1}, {-1, -1, -1}, {1, -1, -1}, {1, -1, 1}}},
        };

        // Per corner in TL, BL, BR, TR order, so TL samples (0,0) and BR samples (1,1).
        const float cornerTextureCoordinates[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};

        // Two triangles per face through the corners TL, BL, BR, BR, TR, TL.
        const int faceCornerOrder[6] = {0, 1, 2, 2, 3, 0};

        // Made on the first GetFullscreenQuadVA call and returned to every later caller.
        VertexArray* fullscreenQuad = nullptr;
    }

    // Emits six vertices for each of the six faces, 36 in all, centred on the origin. E.g. half
    // sizes (2,1,0.5) turn the +Z face's TL corner (-1,1,1) into (-2,1,0.5).
    VertexArray* VertexArrayLibrary::CreateBox(float halfX, float halfY, float halfZ)
    {
        MeshBuilderP3T2N3 builder;
        const float half[3] = {halfX, halfY, halfZ};
        for (const BoxFace& face : boxFaces)
        {
            for (int corner : faceCornerOrder)
            {
                const float position[3] = {face.corners[corner][0] * half[0], face.corners[corner][1] * half[1],
                                           face.corners[corner][2] * half[2]};
                builder.EmitVertex(position, cornerTextureCoordinates[corner], face.normal);
            }
        }
        return CreateFromMeshBuilder(builder);
    }

    // The builder packs 8 floats per vertex (position 3, texture 2, normal 3) while the target
    // holds 14, so each copy fills the first 8 of a 14-float slot. E.g. vertex 2 reads builder
    // floats 16..23 and writes array floats 28..35. Tangents and bitangents are generated after
    // unmapping.
    VertexArray* VertexArrayLibrary::CreateFromMeshBuilder(const MeshBuilderP3T2N3& builder)
    {
        VertexArray* array = new VertexArray(0, VertexFormat::P3T2N3T3B3);
        array->SetIndexData(builder.indices.count, builder.indices.buffer);
        const uint32_t vertexCount = builder.GetVertexCount();
        array->SetVertexData(vertexCount, nullptr);
        float* vertices = array->MapVertexData();
        // If mapping yields null, the copy is skipped, yet unmapping and tangent generation still
        // run.
        if (vertices != nullptr)
        {
            for (uint32_t vertex = 0; vertex < vertexCount; ++vertex)
                std::memcpy(vertices + static_cast<size_t>(vertex) * 14, builder.vertices.buffer + static_cast<size_t>(vertex) * 8,
                            8 * sizeof(float));
        }
        array->UnmapVertexData();
        array->GenerateTangentsAndBitangents();
        return array;
    }

    // Returns null for no input, for totals past 32 bits, or when either buffer cannot be sized.
    // Totals are summed in 64 bits, so the check sees an overflow that the 32-bit counts would
    // hide.
    VertexArray* VertexArrayLibrary::CreateCombined(VertexArray** arrays, uint32_t count)
    {
        if (arrays == nullptr || count == 0)
            return nullptr;
        uint64_t totalVertices = 0;
        uint64_t totalIndices = 0;
        for (uint32_t source = 0; source < count; ++source)
        {
            totalVertices += arrays[source]->vertexCount;
            totalIndices += arrays[source]->indexCount;
        }
        VertexArray* array = new VertexArray(0, VertexFormat::P3);
        if (totalVertices > UINT32_MAX || totalIndices > UINT32_MAX ||
            !array->SetVertexData(static_cast<uint32_t>(totalVertices), nullptr) ||
            !array->SetIndexData(static_cast<uint32_t>(totalIndices), nullptr))
        {
            delete array;
            return nullptr;
        }
        float* vertices = array->MapVertexData();
        uint32_t* indices = array->MapIndexData();
        const VertexFormat& target = array->format;
        const int targetSize = target.GetSize();

        float* vertexOut = vertices;
        for (uint32_t source = 0; source < count; ++source)
        {
            const VertexArray* from = arrays[source];
            const int sourceSize = from->format.GetSize();
            for (uint32_t vertex = 0; vertex < from->vertexCount; ++vertex)
            {
                const float* vertexIn = from->vertices + static_cast<size_t>(vertex) * sourceSize;
                // Each target attribute that the source also has is copied at its own offset on
                // both sides, taking the smaller component count. E.g. a 2-float source position
                // copied into a 3-float target copies 2 floats. Attributes the source lacks are
                // not written.
                for (int entry = 0; entry + 1 < target.count; entry += 2)
                {
                    int targetOffset, targetComponents, sourceOffset, sourceComponents;
                    target.GetAttributeOffsetAndSize(target.attributes[entry], targetOffset, targetComponents);
                    if (!from->format.GetAttributeOffsetAndSize(target.attributes[entry], sourceOffset, sourceComponents))
                        continue;
                    const int copied = std::min(targetComponents, sourceComponents);
                    std::memcpy(vertexOut + targetOffset, vertexIn + sourceOffset, sizeof(float) * copied);
                }
                vertexOut += targetSize;
            }
        }

        uint32_t* indexOut = indices;
        // Indices are shifted by the vertices of earlier arrays, e.g. with arrays of 4 and 3
        // vertices the second array's index 0 becomes 4.
        uint32_t verticesBefore = 0;
        for (uint32_t source = 0; source < count; ++source)
        {
            const VertexArray* from = arrays[source];
            for (uint32_t index = 0; index < from->indexCount; ++index)
                *indexOut++ = from->indices[index] + verticesBefore;
            verticesBefore += from->vertexCount;
        }
        array->UnmapVertexData();
        array->UnmapIndexData();
        return array;
    }

    VertexArray* VertexArrayLibrary::GetFullscreenQuadVA()
    {
        if (fullscreenQuad == nullptr)
        {
            // Corners of the -1..1 square, two floats each, split into triangles 0,1,2 and 2,3,0.
            static const float vertices[] = {-1, -1, 1, -1, 1, 1, -1, 1};
            static const uint32_t indices[] = {0, 1, 2, 2, 3, 0};
            fullscreenQuad = new VertexArray(0, VertexFormat::P2);
            fullscreenQuad->SetVertexData(4, vertices);
            fullscreenQuad->SetIndexData(6, indices);
        }
        return fullscreenQuad;
    }
}
