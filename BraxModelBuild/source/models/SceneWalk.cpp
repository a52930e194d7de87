/*
 * Decides, once per mesh and only when asked, whether a mesh of an imported scene is built,
 * refused or passed over, and keeps the messages that explain the choice next to the verdict.
 * MeshVerdicts holds one verdict for each mesh of the scene. Of judges a mesh the first time its
 * index is asked for and returns the stored verdict after that. OffsetMatrix rebuilds a bone's
 * offset matrix, and NormalMatrix falls back to the identity when its inverse is not finite.
 */
#include "SceneWalk.h"

#include "FiniteNumbers.h"
#include "FormatText.h"
#include "ImportedNames.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace BraxEngine
{
    namespace
    {
        // A mesh without the array has nothing in it that is not finite.
        bool AbsentOrFinite(const aiVector3D* vectors, unsigned int count)
        {
            return vectors == nullptr ||
                   std::all_of(vectors, vectors + count, [](const aiVector3D& vector) { return IsFinite(vector); });
        }

        // Checks the matrix that OffsetMatrix rebuilds rather than the file's, so a number that is
        // not finite there refuses the bone, whether it came from the file or from the
        // decomposition.
        bool OffsetIsFinite(const aiMatrix4x4& offset)
        {
            const glm::mat4 matrix = OffsetMatrix(offset);
            return AllFinite(&matrix[0][0], 16);
        }

        // Every path moves the verdict out of Undecided: PassedOver for a mesh that is not made of
        // triangles, Refused at the first check that fails, and Built when all checks pass.
        // Because of this, Of judges each mesh only once.
        void Judge(const aiMesh* mesh, MeshVerdict& verdict)
        {
            // The triangulation marks triangles it made from polygons; they are
            // triangles all the same.
            if ((mesh->mPrimitiveTypes & ~aiPrimitiveType_NGONEncodingFlag) != aiPrimitiveType_TRIANGLE)
            {
                verdict.use = MeshVerdict::Use::PassedOver;
                return;
            }
            // Set before the checks so that every early return below leaves the mesh refused.
            verdict.use = MeshVerdict::Use::Refused;
            // The bound keeps three indices per face within 32 bits: UINT32_MAX / 3 faces is the
            // most whose corner count still fits.
            const bool triangles =
                mesh->mNumFaces <= UINT32_MAX / 3 && (mesh->mNumFaces == 0 || mesh->mFaces != nullptr) &&
                std::all_of(mesh->mFaces, mesh->mFaces + mesh->mNumFaces,
                            [](const aiFace& face) { return face.mNumIndices == 3 && face.mIndices != nullptr; });
            if (!triangles)
            {
                verdict.messages.push_back(FormatText(
                    "ModelLibrary::ProcessNode() - Mesh %s is too large or not made of triangles, skipped.",
                    NameOf(mesh->mName).c_str()));
                return;
            }
            // It would draw nothing: and without vertices, its corners would
            // name vertices that are not there.
            if (mesh->mNumFaces == 0 || mesh->mNumVertices == 0)
            {
                verdict.messages.push_back(FormatText("ModelLibrary::ProcessNode() - Mesh %s has no triangle, skipped.",
                                                      NameOf(mesh->mName).c_str()));
                return;
            }
            if (!AbsentOrFinite(mesh->mVertices, mesh->mNumVertices) ||
                !AbsentOrFinite(mesh->mNormals, mesh->mNumVertices) ||
                !AbsentOrFinite(mesh->mTextureCoords[0], mesh->mNumVertices))
            {
                verdict.messages.push_back(
                    FormatText("ModelLibrary::ProcessNode() - Mesh %s has a position, normal or texture coordinate that "
                           "is not finite, skipped.",
                           NameOf(mesh->mName).c_str()));
                return;
            }
            for (unsigned int index = 0; index < mesh->mNumBones; ++index)
            {
                const aiBone* bone = mesh->mBones != nullptr ? mesh->mBones[index] : nullptr;
                // What the bones before it said no longer matters.
                const auto refuse = [&verdict](const std::string& message) { verdict.messages.assign(1, message); };
                // A null bone list while mNumBones is above zero also counts as a missing bone
                // here.
                if (bone == nullptr || (bone->mNumWeights > 0 && bone->mWeights == nullptr))
                    return refuse(FormatText("ModelLibrary::ProcessNode() - Mesh %s has a bone that is missing, skipped.",
                                         NameOf(mesh->mName).c_str()));
                if (!OffsetIsFinite(bone->mOffsetMatrix))
                    return refuse(FormatText("ModelLibrary::ProcessNode() - Mesh %s has bone %s whose offset matrix is "
                                         "not finite, skipped.",
                                         NameOf(mesh->mName).c_str(), NameOf(bone->mName).c_str()));
                // Bad weights add a message but do not refuse the mesh, which still ends Built.
                // The reported flag keeps only the first out-of-range or non-finite weight of each
                // bone.
                bool reported = false;
                for (unsigned int weight = 0; weight < bone->mNumWeights; ++weight)
                {
                    const aiVertexWeight& pair = bone->mWeights[weight];
                    // One message for each bone: the rest of its kind say nothing new.
                    if ((pair.mVertexId < mesh->mNumVertices && std::isfinite(pair.mWeight)) || reported)
                        continue;
                    reported = true;
                    if (pair.mVertexId >= mesh->mNumVertices)
                        verdict.messages.push_back(
                            FormatText("ModelLibrary::ProcessNode() - Bone %s weights vertex %u of %u, skipped.",
                                   NameOf(bone->mName).c_str(), pair.mVertexId, mesh->mNumVertices));
                    else
                        verdict.messages.push_back(FormatText(
                            "ModelLibrary::ProcessNode() - Bone %s weights vertex %u by a value that is not finite, "
                            "skipped.",
                            NameOf(bone->mName).c_str(), pair.mVertexId));
                }
            }
            verdict.use = MeshVerdict::Use::Built;
        }
    }

    MeshVerdicts::MeshVerdicts(const aiScene* scene) : scene(scene), verdicts(scene->mNumMeshes) {}

    const aiMesh* MeshVerdicts::Mesh(unsigned int meshIndex) const
    {
        return meshIndex < this->scene->mNumMeshes && this->scene->mMeshes != nullptr ? this->scene->mMeshes[meshIndex]
                                                                                    : nullptr;
    }

    MeshVerdict& MeshVerdicts::Of(unsigned int meshIndex)
    {
        // One entry is shared by every index that has no mesh and is reset to PassedOver on each
        // call. Real meshes' verdicts live in the vector, which is sized once in the constructor.
        static MeshVerdict missing;
        const aiMesh* mesh = Mesh(meshIndex);
        if (mesh == nullptr)
        {
            missing.use = MeshVerdict::Use::PassedOver;
            return missing;
        }
        MeshVerdict& verdict = this->verdicts[meshIndex];
        if (verdict.use == MeshVerdict::Use::Undecided)
            Judge(mesh, verdict);
        return verdict;
    }

    glm::mat4 OffsetMatrix(const aiMatrix4x4& offset)
    {
        aiVector3D scaling, position;
        aiQuaternion rotation;
        offset.Decompose(scaling, rotation, position);
        // With w = cos 45° and x = sin 45°, this is a turn of 90° about the x axis. It multiplies
        // on the right, so it applies before the file's rotation.
        const glm::quat quarterTurn(std::cos(0.7853982f), std::sin(0.7853982f), 0.0f, 0.0f);
        const glm::quat turned = glm::quat(rotation.w, rotation.x, rotation.y, rotation.z) * quarterTurn;
        // Built as translation times rotation times scale, so a point is scaled, then turned, then
        // moved.
        return glm::translate(glm::mat4(1.0f), glm::vec3(position.x, position.y, position.z)) *
               glm::mat4_cast(turned) * glm::scale(glm::mat4(1.0f), glm::vec3(scaling.x, scaling.y, scaling.z));
    }

    aiMatrix3x3 NormalMatrix(const aiMatrix4x4& world)
    {
        aiMatrix3x3 normals(world);
        // Both calls change normals in place. A singular matrix, such as one with a zero scale,
        // can leave numbers that are not finite, which the check below catches.
        normals.Inverse().Transpose();
        if (!IsFinite(normals))
            return aiMatrix3x3();
        return normals;
    }
}
