/*
 * Keeps a mesh's shared geometry and material, and builds two things from them: skinned copies of
 * the vertices and Bullet collision shapes. AddBoneWeights creates the skinning data on first use
 * and fills a weight list for each vertex. Each frame, UpdateSkinnedGeometry passes those lists to
 * the CPU skinning shader, which writes into one of two private copies picked by the renderer's
 * frame index. CreateCollisionShape points Bullet at the shared arrays in place, and the mesh
 * keeps every triangle interface it has made until it is destroyed.
 */
#include <BraxEngine/Mesh.h>

#include "models/FormatText.h"
#include "models/MessageText.h"

#include <BraxEngine/Bone.h>
#include <BraxEngine/CPUVertexShader_Skinning.h>
#include <BraxEngine/GarbageCollector.h>
#include <BraxEngine/Log.h>
#include <BraxEngine/ModelDefinition.h>
#include <BraxEngine/Renderer.h>
#include <BraxEngine/VertexArray.h>

#include <BulletCollision/Gimpact/btGImpactShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <climits>

namespace BraxEngine
{
    // Every vertex starts with an empty weight list. The skinned copies start value-initialized,
    // so their pointers are null until the loop below fills them.
    MeshSkinningData::MeshSkinningData(const VertexArray* geometry)
        : vertexWeights(geometry->vertexCount, VertexBoneWeights(0)),
          vertexCount(geometry->vertexCount),
          skinnedGeometry()
    {
        // Each copy starts as the shared vertices and indices, so whichever copy a frame picks
        // holds usable data even before it is first skinned.
        for (VertexArray*& skinned : this->skinnedGeometry)
        {
            skinned = new VertexArray(2, geometry->format);
            skinned->SetVertexData(geometry->vertexCount, geometry->vertices);
            skinned->SetIndexData(geometry->indexCount, geometry->indices);
        }
    }

    MeshSkinningData::~MeshSkinningData()
    {
        for (VertexArray* skinned : this->skinnedGeometry)
            GarbageCollector::MarkForCollection(skinned);
    }

    Mesh::Mesh(VertexArray* meshGeometry, Material* meshMaterial)
        : geometry(meshGeometry), material(meshMaterial), collisionMeshInterface(nullptr), skinning(nullptr)
    {
    }

    // Only the collision interfaces and the skinning data are released here; the geometry and
    // material passed to the constructor are not.
    Mesh::~Mesh()
    {
        delete this->collisionMeshInterface;
        // Earlier interfaces live until now because shapes made from them may still read through
        // them.
        for (uint32_t index = 0; index < this->earlierCollisionMeshInterfaces.count; ++index)
            delete this->earlierCollisionMeshInterfaces.buffer[index];
        delete this->skinning;
    }

    // Does nothing for zero pairs, null pairs or missing geometry. A null bone is still stored; it
    // only changes the logged name.
    void Mesh::AddBoneWeights(Bone* bone, uint32_t count, const VertexWeight* pairs)
    {
        if (count == 0 || pairs == nullptr || this->geometry == nullptr)
            return;
        // Created on the first weights, so meshes without bones have no copies and no skinning
        // pass. The vertex count is fixed at this moment.
        if (this->skinning == nullptr)
            this->skinning = new MeshSkinningData(this->geometry);
        for (uint32_t index = 0; index < count; ++index)
        {
            const VertexWeight& pair = pairs[index];
            // With 100 vertices, index 100 is logged and skipped, and the remaining pairs are
            // still added.
            if (pair.vertexIndex >= this->skinning->vertexCount)
            {
                const std::string message =
                    FormatText("Mesh::AddBoneWeights() - Vertex %u of bone %s is past the mesh's %u vertices, skipped.",
                               pair.vertexIndex, bone != nullptr ? bone->name.c_str() : "(null)",
                               this->skinning->vertexCount);
                PostError("%s", MessageText::LogLine(message).c_str());
                continue;
            }
            // Repeated pairs for the same bone and vertex are both appended, not merged.
            this->skinning->vertexWeights[pair.vertexIndex].PushBack(VertexBoneWeight{bone, pair.weight});
        }
    }

    VertexArray* Mesh::UpdateSkinnedGeometry()
    {
        if (this->geometry == nullptr)
            return nullptr;
        if (this->skinning == nullptr)
            return this->geometry;

        // Any nonzero frame index selects copy 1, so frames 0 and 1 write different buffers.
        VertexArray* target = this->skinning->skinnedGeometry[Renderer::GetFrameIndex() != 0 ? 1 : 0];
        // The shared geometry is only read: mapping it would mark it changed and
        // upload it again every frame, from this thread while the main thread
        // may be drawing it.
        float* destination = target->MapVertexData();
        // If mapping fails, the copy is returned as it last was: unskinned on first use, otherwise
        // the previous pose.
        if (destination == nullptr)
            return target;
        CPUVertexShader_Skinning shader;
        shader.boneWeights = this->skinning->vertexWeights.data();
        // The smaller count keeps the shader inside the weight lists. With geometry of 120
        // vertices and weights for 100, only 100 are skinned and the rest keep the copy's earlier
        // contents.
        uint32_t count = this->geometry->vertexCount < this->skinning->vertexCount ? this->geometry->vertexCount
                                                                                   : this->skinning->vertexCount;
        shader.Execute(this->geometry->vertices, this->geometry->format, count, destination);
        target->UnmapVertexData();
        return target;
    }

    btGImpactMeshShape* Mesh::CreateCollisionShape(const glm::vec3& scale)
    {
        if (this->geometry == nullptr)
            return nullptr;
        int positionOffset = 0;
        int positionSize = 0;
        // Attribute 0 is taken as the position and must have at least three floats.
        if (!this->geometry->format.GetAttributeOffsetAndSize(0, positionOffset, positionSize) || positionSize < 3)
        {
            PostError("Mesh::CreateCollisionShape() - The geometry has no three-component positions.");
            return nullptr;
        }
        // Leftover indices are dropped: 10 indices make 3 triangles.
        const uint32_t triangleCount = this->geometry->indexCount / 3;
        // Bullet takes int counts, so the index count (three per triangle) and the vertex count
        // must each fit in an int.
        if (triangleCount == 0 || this->geometry->vertices == nullptr || this->geometry->indices == nullptr ||
            triangleCount > INT_MAX / 3 || this->geometry->vertexCount > INT_MAX)
        {
            PostError("Mesh::CreateCollisionShape() - The geometry has no triangles.");
            return nullptr;
        }

        // Bullet reads the geometry's own arrays in place: nothing is mapped,
        // since mapping would mark the shared arrays for upload again.
        const int vertexStride = this->geometry->format.GetSize() * static_cast<int>(sizeof(float));
        // Each triangle steps 12 bytes, three uint32 indices read as int.
        btTriangleIndexVertexArray* triangles = new btTriangleIndexVertexArray(
            static_cast<int>(triangleCount), reinterpret_cast<int*>(this->geometry->indices),
            3 * static_cast<int>(sizeof(uint32_t)), static_cast<int>(this->geometry->vertexCount),
            reinterpret_cast<btScalar*>(this->geometry->vertices + positionOffset), vertexStride);
        // The replaced interface is kept, not deleted.
        if (this->collisionMeshInterface != nullptr)
            this->earlierCollisionMeshInterfaces.PushBack(this->collisionMeshInterface);
        this->collisionMeshInterface = triangles;

        btGImpactMeshShape* shape = new btGImpactMeshShape(triangles);
        // The scale is applied as the shape's local scaling, not baked into the shared vertices,
        // and the bound is computed after it.
        shape->setLocalScaling(btVector3(scale.x, scale.y, scale.z));
        shape->updateBound();
        return shape;
    }
}
