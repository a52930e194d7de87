#pragma once

#include <assimp/scene.h>

#include <glm/mat4x4.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace BraxEngine
{
    // What becomes of one of the scene's meshes, decided once however many
    // nodes name it: a scene may name one mesh from millions of nodes.
    struct MeshVerdict
    {
        enum class Use : std::uint8_t
        {
            Undecided,
            PassedOver, // missing, or not made of triangles only: skipped silently
            Refused,    // skipped with the message below
            Built,
        };

        Use use = Use::Undecided;
        // Why a mesh is refused, or what of it is left out when it is built:
        // posted by the build, once.
        std::vector<std::string> messages;
        bool messagesPosted = false;
    };

    // The verdicts of a scene's meshes, each made when a node first names it.
    class MeshVerdicts
    {
    public:
        explicit MeshVerdicts(const aiScene* scene);

        // The verdict of the mesh of that index, which may be past the scene's.
        MeshVerdict& Of(unsigned int meshIndex);

        // The mesh of that index, null when there is none.
        const aiMesh* Mesh(unsigned int meshIndex) const;

    private:
        const aiScene* scene;
        std::vector<MeshVerdict> verdicts;
    };

    // The walk of a node tree that builds it: a node before its children,
    // children in order, without recursion. The visitor has
    //   static constexpr bool needsTransforms;
    //   bool Node(const aiNode*, const aiMatrix4x4& world, unsigned int depth)  false: skip it and below
    //   void Pair(const aiNode*, unsigned int meshIndex, const aiMatrix4x4& world, const aiMatrix3x3& normals)
    // World and normal matrices are only computed when it needs them.
    template <typename Visitor>
    void WalkNodes(const aiNode* start, const aiMatrix4x4& parentTransform, Visitor& visitor);

    // A bone's offset matrix from the file's: the file's offset turned a
    // quarter about +x first, as the engine's skeletons expect; the model
    // generator writes its bind poses to match. A mesh whose bone would get
    // one that is not finite is refused by its verdict.
    glm::mat4 OffsetMatrix(const aiMatrix4x4& offset);

    // The normal matrix of a world transform: the inverse of the transpose of
    // its upper 3 × 3, or the identity for a flattened node, which has none.
    aiMatrix3x3 NormalMatrix(const aiMatrix4x4& world);

    template <typename Visitor>
    void WalkNodes(const aiNode* start, const aiMatrix4x4& parentTransform, Visitor& visitor)
    {
        struct Pending
        {
            const aiNode* node;
            aiMatrix4x4 parentTransform;
            unsigned int depth;
        };
        std::vector<Pending> pending;
        if (start != nullptr)
            pending.push_back(Pending{start, parentTransform, 1});
        while (!pending.empty())
        {
            const Pending next = pending.back();
            pending.pop_back();
            const aiNode* node = next.node;
            aiMatrix4x4 world;
            aiMatrix3x3 normals;
            if constexpr (Visitor::needsTransforms)
            {
                world = next.parentTransform * node->mTransformation;
                normals = NormalMatrix(world);
            }
            if (!visitor.Node(node, world, next.depth))
                continue;
            for (unsigned int index = 0; index < node->mNumMeshes; ++index)
                visitor.Pair(node, node->mMeshes[index], world, normals);
            // Some of the importer's readers leave a child missing.
            for (unsigned int index = node->mNumChildren; index-- > 0;)
            {
                if (node->mChildren[index] != nullptr)
                    pending.push_back(Pending{node->mChildren[index], world, next.depth + 1});
            }
        }
    }
}
