#pragma once

#include <assimp/Exporter.hpp>
#include <assimp/scene.h>

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

// Scenes made in memory and written in the importer's own binary format,
// which gives a file the whole scene: a node may name one mesh any number of
// times, and a deflated file holds that in a few bytes. The engine's cost
// grows with what a scene names, not with its file. Shared with the fuzzer's
// seeds, so this header needs nothing of the test framework.
namespace SceneShapes
{
    // A zigzag strip of triangles over vertices i at (i / 2, i % 2, 0), with
    // normals; skinned, each vertex weighted 1 to the bone "Bone".
    inline aiMesh* Strip(unsigned int vertices, bool skinned = false)
    {
        aiMesh* mesh = new aiMesh();
        mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
        mesh->mNumVertices = vertices;
        if (vertices > 0)
        {
            mesh->mVertices = new aiVector3D[vertices];
            mesh->mNormals = new aiVector3D[vertices];
        }
        for (unsigned int index = 0; index < vertices; ++index)
        {
            mesh->mVertices[index] = aiVector3D(static_cast<float>(index / 2), static_cast<float>(index % 2), 0.0f);
            mesh->mNormals[index] = aiVector3D(0.0f, 0.0f, 1.0f);
        }
        mesh->mNumFaces = vertices >= 3 ? vertices - 2 : 0;
        if (mesh->mNumFaces > 0)
            mesh->mFaces = new aiFace[mesh->mNumFaces];
        for (unsigned int face = 0; face < mesh->mNumFaces; ++face)
        {
            mesh->mFaces[face].mNumIndices = 3;
            mesh->mFaces[face].mIndices = new unsigned int[3]{face, face + 1, face + 2};
        }
        if (skinned)
        {
            aiBone* bone = new aiBone();
            bone->mName.Set("Bone");
            bone->mNumWeights = vertices;
            bone->mWeights = new aiVertexWeight[vertices];
            for (unsigned int index = 0; index < vertices; ++index)
                bone->mWeights[index] = aiVertexWeight(index, 1.0f);
            mesh->mNumBones = 1;
            mesh->mBones = new aiBone*[1]{bone};
        }
        return mesh;
    }

    // A node naming the meshes of the indices given, in order, over the children.
    inline aiNode* Node(const std::string& name, const std::vector<unsigned int>& meshes,
                        std::vector<aiNode*> children = {})
    {
        aiNode* node = new aiNode(name);
        if (!children.empty())
            node->addChildren(static_cast<unsigned int>(children.size()), children.data());
        node->mNumMeshes = static_cast<unsigned int>(meshes.size());
        if (!meshes.empty())
        {
            node->mMeshes = new unsigned int[meshes.size()];
            std::copy(meshes.begin(), meshes.end(), node->mMeshes);
        }
        return node;
    }

    // A node naming mesh 0 `times` times.
    inline aiNode* Naming(const std::string& name, unsigned int times)
    {
        return Node(name, std::vector<unsigned int>(times, 0));
    }

    // A channel of the node that moves it one unit along x in its one second.
    inline aiNodeAnim* Channel(const std::string& node)
    {
        aiNodeAnim* channel = new aiNodeAnim();
        channel->mNodeName = aiString(node);
        channel->mNumPositionKeys = channel->mNumRotationKeys = channel->mNumScalingKeys = 2;
        channel->mPositionKeys = new aiVectorKey[2]{{0.0, aiVector3D(0, 0, 0)}, {1.0, aiVector3D(1, 0, 0)}};
        channel->mRotationKeys = new aiQuatKey[2]{{0.0, aiQuaternion()}, {1.0, aiQuaternion()}};
        channel->mScalingKeys = new aiVectorKey[2]{{0.0, aiVector3D(1, 1, 1)}, {1.0, aiVector3D(1, 1, 1)}};
        return channel;
    }

    // Levels of nodes, `fanOut` children each; the leaves name mesh 0.
    inline aiNode* Tree(const std::string& name, int levels, int fanOut)
    {
        if (levels == 0)
            return Node(name, {0});
        std::vector<aiNode*> children;
        for (int index = 0; index < fanOut; ++index)
            children.push_back(Tree(name + "_" + std::to_string(index), levels - 1, fanOut));
        return Node(name, {}, children);
    }

    inline std::unique_ptr<aiScene> Scene(const std::vector<aiMesh*>& meshes, aiNode* root)
    {
        std::unique_ptr<aiScene> scene(new aiScene());
        scene->mNumMeshes = static_cast<unsigned int>(meshes.size());
        scene->mMeshes = new aiMesh*[meshes.size()];
        std::copy(meshes.begin(), meshes.end(), scene->mMeshes);
        scene->mNumMaterials = 1;
        scene->mMaterials = new aiMaterial*[1]{new aiMaterial()};
        scene->mRootNode = root;
        return scene;
    }

    // The skinned strip named `times` by a node beside the bone's own.
    inline std::unique_ptr<aiScene> SkinnedStripNamed(unsigned int vertices, unsigned int times)
    {
        return Scene({Strip(vertices, true)}, Node("root", {}, {Node("Bone", {}), Naming("skins", times)}));
    }

    // The file of the scene in the importer's binary format, its body deflated
    // when asked (the exporter never does): empty when it cannot be made.
    inline std::string Assbin(const aiScene* scene, const std::string& temporaryPath, bool deflated)
    {
        Assimp::Exporter exporter;
        if (exporter.Export(scene, "assbin", temporaryPath) != AI_SUCCESS)
            return std::string();
        std::ifstream in(temporaryPath, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        std::remove(temporaryPath.c_str());
        // A header of 512 bytes: a 44-byte signature, four 32-bit versions,
        // then the 16-bit flags "shortened" and "compressed".
        const std::size_t headerSize = 512, compressedFlag = 62;
        if (!deflated || bytes.size() <= headerSize)
            return bytes;
        const std::string body = bytes.substr(headerSize);
        uLongf size = compressBound(static_cast<uLong>(body.size()));
        std::string packed(size, '\0');
        if (compress2(reinterpret_cast<Bytef*>(&packed[0]), &size, reinterpret_cast<const Bytef*>(body.data()),
                      static_cast<uLong>(body.size()), 9) != Z_OK)
            return std::string();
        packed.resize(size);
        std::string file = bytes.substr(0, headerSize);
        file[compressedFlag] = 1;
        file[compressedFlag + 1] = 0;
        const std::uint32_t unpacked = static_cast<std::uint32_t>(body.size());
        file.append(reinterpret_cast<const char*>(&unpacked), sizeof(unpacked));
        return file + packed;
    }
}
