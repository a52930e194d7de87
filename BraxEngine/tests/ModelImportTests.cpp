#include "ModelTestSupport.h"

#include "models/format/DefinitionFormat.h"

#include <BraxEngine/Bone.h>
#include <BraxEngine/DefinitionBuilder.h>
#include <BraxEngine/Model.h>
#include <BraxEngine/ModelDefinition.h>
#include <BraxEngine/VertexArray.h>

#include <assimp/scene.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

using namespace BraxEngine;

namespace
{
    // Two unit squares side by side on the ground, facing up, mapped once
    // across; every input shares the vertex index.
    const char* const squareSources = R"(
      <source id="p"><float_array id="pa" count="18">0 0 0  1 0 0  2 0 0  0 0 -1  1 0 -1  2 0 -1</float_array>
        <technique_common><accessor source="#pa" count="6" stride="3">
          <param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/>
        </accessor></technique_common></source>
      <source id="n"><float_array id="na" count="18">0 1 0  0 1 0  0 1 0  0 1 0  0 1 0  0 1 0</float_array>
        <technique_common><accessor source="#na" count="6" stride="3">
          <param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/>
        </accessor></technique_common></source>
      <source id="t"><float_array id="ta" count="12">0 0  0.5 0  1 0  0 1  0.5 1  1 1</float_array>
        <technique_common><accessor source="#ta" count="6" stride="2">
          <param name="S" type="float"/><param name="T" type="float"/>
        </accessor></technique_common></source>
      <vertices id="v"><input semantic="POSITION" source="#p"/></vertices>)";

    const char* const mappedInputs = R"(<input semantic="VERTEX" source="#v" offset="0"/>
      <input semantic="NORMAL" source="#n" offset="0"/><input semantic="TEXCOORD" source="#t" offset="0" set="0"/>)";
    const char* const unmappedInputs = R"(<input semantic="VERTEX" source="#v" offset="0"/>
      <input semantic="NORMAL" source="#n" offset="0"/>)";
    const char* const squareTriangles = "<p>0 1 4 0 4 3 1 2 5 1 5 4</p>";

    // A document whose one node, with the given transform elements, instances
    // a mesh of the squares' sources and the given primitive elements.
    std::string SquaresDocument(const std::string& primitives, const std::string& transform)
    {
        return std::string(R"(<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
  <asset><unit meter="1"/><up_axis>Y_UP</up_axis></asset>
  <library_geometries><geometry id="squares"><mesh>)") +
               squareSources + primitives + R"(
  </mesh></geometry></library_geometries>
  <library_visual_scenes><visual_scene id="scene"><node id="squares-node" name="squares-node">)" +
               transform + R"(<instance_geometry url="#squares"/></node></visual_scene></library_visual_scenes>
  <scene><instance_visual_scene url="#scene"/></scene>
</COLLADA>
)";
    }

    std::string Element(const char* name, const std::string& count, const std::string& body)
    {
        return "<" + std::string(name) + " count=\"" + count + "\">" + body + "</" + name + ">";
    }

    glm::vec3 At(const float* vertex, int offset)
    {
        return glm::vec3(vertex[offset], vertex[offset + 1], vertex[offset + 2]);
    }

    // The file loads as one mesh of the two squares, whose vertices hold only
    // finite floats: the file's normal, kept even where the node flattens the
    // mesh, and a unit frame around it.
    void ExpectOneMeshWithFiniteFrames(const std::string& path)
    {
        std::unique_ptr<Model> model(ModelLibrary::LoadFromFile(path.c_str()));
        ASSERT_NE(nullptr, model);
        ASSERT_EQ(1u, model->meshes.count);
        const ModelDefinition* definition = ModelLibrary::definitions.buffer[0]->value;
        EXPECT_EQ(1u, definition->vertexArrays.count);
        EXPECT_EQ(1u, definition->materials.count);
        EXPECT_EQ(1u, definition->meshBoneWeights.count);

        const VertexArray* geometry = model->meshes[0]->geometry;
        EXPECT_EQ(12u, geometry->indexCount);
        for (uint32_t vertex = 0; vertex < geometry->vertexCount; ++vertex)
        {
            SCOPED_TRACE(vertex);
            const float* v = geometry->vertices + 14 * vertex;
            for (int index = 0; index < 14; ++index)
                ASSERT_TRUE(std::isfinite(v[index])) << "float " << index;
            const glm::vec3 normal = At(v, 5), tangent = At(v, 8), bitangent = At(v, 11);
            EXPECT_EQ(glm::vec3(0, 1, 0), normal);
            EXPECT_NEAR(1.0f, glm::length(tangent), 1e-5f);
            EXPECT_NEAR(1.0f, glm::length(bitangent), 1e-5f);
            EXPECT_NEAR(0.0f, glm::dot(normal, tangent), 1e-5f);
            EXPECT_NEAR(0.0f, glm::dot(normal, bitangent), 1e-5f);
            EXPECT_NEAR(0.0f, glm::dot(tangent, bitangent), 1e-5f);
        }
    }

    aiNode* NewNode(const char* name, aiNode* parent)
    {
        aiNode* node = new aiNode(name);
        node->mParent = parent;
        return node;
    }

    // A scene of a root node with one child node "Bone"; the caller adds to it.
    std::unique_ptr<aiScene> NewSceneWithBoneNode()
    {
        std::unique_ptr<aiScene> scene(new aiScene());
        scene->mRootNode = NewNode("Root", nullptr);
        scene->mRootNode->mNumChildren = 1;
        scene->mRootNode->mChildren = new aiNode*[1]{NewNode("Bone", scene->mRootNode)};
        return scene;
    }

    // A mesh of one triangle per face given, over the vertices given.
    aiMesh* NewTriangleMesh(std::initializer_list<aiVector3D> vertices,
                            std::initializer_list<std::array<unsigned int, 3>> faces)
    {
        aiMesh* mesh = new aiMesh();
        mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
        mesh->mNumVertices = static_cast<unsigned int>(vertices.size());
        mesh->mVertices = new aiVector3D[vertices.size()];
        std::copy(vertices.begin(), vertices.end(), mesh->mVertices);
        mesh->mNumFaces = static_cast<unsigned int>(faces.size());
        mesh->mFaces = new aiFace[faces.size()];
        unsigned int face = 0;
        for (const std::array<unsigned int, 3>& corners : faces)
        {
            mesh->mFaces[face].mNumIndices = 3;
            mesh->mFaces[face].mIndices = new unsigned int[3]{corners[0], corners[1], corners[2]};
            ++face;
        }
        return mesh;
    }

    // A bone of the mesh, named like a node, with its (vertex, weight) pairs.
    void AddBone(aiMesh* mesh, const char* name, std::initializer_list<aiVertexWeight> weights)
    {
        aiBone* bone = new aiBone();
        bone->mName = aiString(name);
        bone->mNumWeights = static_cast<unsigned int>(weights.size());
        bone->mWeights = new aiVertexWeight[weights.size()];
        std::copy(weights.begin(), weights.end(), bone->mWeights);
        mesh->mNumBones = 1;
        mesh->mBones = new aiBone*[1]{bone};
    }

    // One animation of "Bone", keyed at rest at the given tick times.
    aiAnimation* NewAnimation(double duration, double ticksPerSecond, std::initializer_list<double> times)
    {
        aiAnimation* animation = new aiAnimation();
        animation->mDuration = duration;
        animation->mTicksPerSecond = ticksPerSecond;
        aiNodeAnim* channel = new aiNodeAnim();
        channel->mNodeName = aiString("Bone");
        const unsigned int count = static_cast<unsigned int>(times.size());
        channel->mNumPositionKeys = channel->mNumRotationKeys = channel->mNumScalingKeys = count;
        channel->mPositionKeys = new aiVectorKey[count];
        channel->mRotationKeys = new aiQuatKey[count];
        channel->mScalingKeys = new aiVectorKey[count];
        unsigned int key = 0;
        for (double time : times)
        {
            channel->mPositionKeys[key].mTime = channel->mRotationKeys[key].mTime = time;
            channel->mScalingKeys[key].mTime = time;
            channel->mScalingKeys[key].mValue = aiVector3D(1.0f, 1.0f, 1.0f);
            ++key;
        }
        animation->mNumChannels = 1;
        animation->mChannels = new aiNodeAnim*[1]{channel};
        return animation;
    }
}

TEST_F(ModelLibraryTest, EveryTriangleMeshLoadsWithFiniteFramesAndNoLineMesh)
{
    const std::string polylist =
        Element("polylist", "2", std::string(mappedInputs) + "<vcount>4 4</vcount><p>0 1 4 3 1 2 5 4</p>");
    const std::string polygons = Element("polygons", "2", std::string(mappedInputs) + "<p>0 1 4 3</p><p>1 2 5 4</p>");
    const std::string triangles = Element("triangles", "4", std::string(mappedInputs) + squareTriangles);
    const std::string lines =
        Element("lines", "2", R"(<input semantic="VERTEX" source="#v" offset="0"/><p>0 1 1 2</p>)");
    struct Case { const char* name; std::string document; };
    const Case cases[] = {
        {"vantrel-polylist.dae", SquaresDocument(polylist, "")},
        {"vantrel-polygons.dae", SquaresDocument(polygons, "")},
        {"vantrel-unmapped.dae",
         SquaresDocument(Element("triangles", "4", std::string(unmappedInputs) + squareTriangles), "")},
        {"vantrel-flattened.dae", SquaresDocument(triangles, "<scale>0 0 0</scale>")},
        // The lines are no triangles and add nothing to any per-mesh list.
        {"vantrel-with-lines.dae", SquaresDocument(triangles + lines, "")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = testing::TempDir() + c.name;
        std::ofstream(path, std::ios::binary) << c.document;
        ExpectOneMeshWithFiniteFrames(path);
        std::remove(path.c_str());
        ModelLibrary::Shutdown();
    }
}

TEST_F(ModelLibraryTest, EachAnimationStartsWhereThePreviousOneEnds)
{
    // The first animation lasts `duration` ticks; without a rate a tick is a second.
    struct Case { double ticksPerSecond; double duration; double secondStart; };
    const Case cases[] = {{1.0, 2.0, 2.0}, {0.0, 3.0, 3.0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ticksPerSecond);
        std::unique_ptr<aiScene> scene = NewSceneWithBoneNode();
        scene->mNumAnimations = 2;
        scene->mAnimations = new aiAnimation*[2]{NewAnimation(c.duration, c.ticksPerSecond, {0.0, 1.0}),
                                                 NewAnimation(1.0, c.ticksPerSecond, {0.0, 0.5})};
        std::unique_ptr<ModelDefinition> definition(DefinitionBuilder::CreateDefinition(scene.get()));
        ASSERT_NE(nullptr, definition);
        const double times[] = {0.0, 1.0, c.secondStart, c.secondStart + 0.5};
        ASSERT_EQ(4u, definition->animation.keyFrames.count);
        for (uint32_t index = 0; index < 4; ++index)
            EXPECT_DOUBLE_EQ(times[index], definition->animation.keyFrames.buffer[index]->key);
    }
}

TEST_F(ModelLibraryTest, BoneWithIdentityOffsetGetsAQuarterTurnAboutX)
{
    std::unique_ptr<aiScene> scene = NewSceneWithBoneNode();
    aiMesh* mesh = NewTriangleMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    AddBone(mesh, "Bone", {aiVertexWeight(0, 1.0f)});
    scene->mNumMeshes = 1;
    scene->mMeshes = new aiMesh*[1]{mesh};
    scene->mRootNode->mNumMeshes = 1;
    scene->mRootNode->mMeshes = new unsigned int[1]{0};

    std::unique_ptr<ModelDefinition> definition(DefinitionBuilder::CreateDefinition(scene.get()));
    ASSERT_NE(nullptr, definition);
    BraxCore::SearchResult found = definition->bones.Find("Bone");
    ASSERT_TRUE(found.exists);
    // Columns: x stays, y turns to +z, z turns to -y.
    const glm::mat4 quarterTurn(1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1);
    const glm::mat4& offset = definition->bones.buffer[found.index]->value->offsetMatrix;
    for (int column = 0; column < 4; ++column)
    {
        for (int row = 0; row < 4; ++row)
            EXPECT_NEAR(quarterTurn[column][row], offset[column][row], 1e-6f) << column << "," << row;
    }
}

// A scene is the importer's word, read back from another process: every index
// the engine takes from it is checked against what the scene holds.
TEST_F(ModelLibraryTest, IndicesPastWhatTheSceneHoldsAreNotFollowed)
{
    std::unique_ptr<aiScene> scene = NewSceneWithBoneNode();
    aiMesh* mesh = NewTriangleMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}, {2, 9, 1}});
    AddBone(mesh, "Bone", {aiVertexWeight(0, 1.0f), aiVertexWeight(3, 0.5f), aiVertexWeight(2, 0.25f)});
    // The second mesh is missing; the root lists the first, the missing one
    // and one past the scene's meshes, and has a missing child beside "Bone".
    scene->mNumMeshes = 2;
    scene->mMeshes = new aiMesh*[2]{mesh, nullptr};
    scene->mRootNode->mNumMeshes = 3;
    scene->mRootNode->mMeshes = new unsigned int[3]{0, 1, 2};
    aiNode* bone = scene->mRootNode->mChildren[0];
    delete[] scene->mRootNode->mChildren;
    scene->mRootNode->mNumChildren = 2;
    scene->mRootNode->mChildren = new aiNode*[2]{bone, nullptr};

    testing::internal::CaptureStdout();
    std::unique_ptr<ModelDefinition> definition(DefinitionBuilder::CreateDefinition(scene.get()));
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_NE(nullptr, definition);
    // The one message is the weight's: what is missing is passed over silently.
    EXPECT_EQ("ModelLibrary::ProcessNode() - Bone Bone weights vertex 3 of 3, skipped.",
              printed.substr(0, printed.find_last_not_of('\n') + 1));

    ASSERT_EQ(1u, definition->vertexArrays.count);
    EXPECT_EQ(1u, definition->materials.count);
    ASSERT_EQ(1u, definition->meshBoneWeights.count);
    // The corner past the vertices becomes the first vertex.
    const VertexArray* geometry = definition->vertexArrays[0];
    const uint32_t indices[] = {0, 1, 2, 2, 0, 1};
    ASSERT_EQ(6u, geometry->indexCount);
    for (uint32_t index = 0; index < 6; ++index)
        EXPECT_EQ(indices[index], geometry->indices[index]) << index;
    // The bone keeps the weights of the vertices there are.
    const MeshBoneWeights* boneWeights = definition->meshBoneWeights[0];
    ASSERT_NE(nullptr, boneWeights);
    ASSERT_EQ(1u, boneWeights->count);
    const BoneWeights* weights = (*boneWeights)[0];
    EXPECT_STREQ("Bone", weights->bone->name.c_str());
    ASSERT_EQ(2u, weights->weights.count);
    EXPECT_EQ(0u, weights->weights[0].vertexIndex);
    EXPECT_EQ(1.0f, weights->weights[0].weight);
    EXPECT_EQ(2u, weights->weights[1].vertexIndex);
    EXPECT_EQ(0.25f, weights->weights[1].weight);
}

// The engine refuses an answer with a mesh that draws nothing or a bone list
// that moves nothing, since many would cost it far more than their bytes:
// the build makes neither, and what it writes reads back.
TEST_F(ModelLibraryTest, NoMeshWithoutATriangleAndNoBoneListWithoutWeightsIsBuilt)
{
    std::unique_ptr<aiScene> scene = NewSceneWithBoneNode();
    aiMesh* faceless = NewTriangleMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {});
    faceless->mName = aiString("Faceless");
    aiMesh* vertexless = NewTriangleMesh({}, {{0, 0, 0}});
    vertexless->mName = aiString("Vertexless");
    aiMesh* skinned = NewTriangleMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    AddBone(skinned, "Bone", {aiVertexWeight(0, 1.0f)});
    // Of the root's two lists, one has no weights and the other none that is usable.
    aiBone* bones[3] = {skinned->mBones[0], new aiBone(), new aiBone()};
    bones[1]->mName = bones[2]->mName = aiString("Root");
    bones[2]->mNumWeights = 1;
    bones[2]->mWeights = new aiVertexWeight[1]{aiVertexWeight(7, 1.0f)};
    delete[] skinned->mBones;
    skinned->mNumBones = 3;
    skinned->mBones = new aiBone*[3]{bones[0], bones[1], bones[2]};
    scene->mNumMeshes = 3;
    scene->mMeshes = new aiMesh*[3]{faceless, vertexless, skinned};
    scene->mRootNode->mNumMeshes = 3;
    scene->mRootNode->mMeshes = new unsigned int[3]{0, 1, 2};

    testing::internal::CaptureStdout();
    std::unique_ptr<ModelDefinition> definition(DefinitionBuilder::CreateDefinition(scene.get()));
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_NE(nullptr, definition);
    for (const char* mesh : {"Faceless", "Vertexless"})
        EXPECT_NE(std::string::npos,
                  printed.find(std::string("ModelLibrary::ProcessNode() - Mesh ") + mesh + " has no triangle, skipped."))
            << printed;
    ASSERT_EQ(1u, definition->vertexArrays.count);
    ASSERT_EQ(1u, definition->meshBoneWeights.count);
    const MeshBoneWeights* boneWeights = definition->meshBoneWeights[0];
    ASSERT_NE(nullptr, boneWeights);
    ASSERT_EQ(1u, boneWeights->count);
    EXPECT_STREQ("Bone", (*boneWeights)[0]->bone->name.c_str());
    // The root is a bone all the same, as the mesh lists it.
    EXPECT_TRUE(definition->bones.Find("Root").exists);

    std::vector<char> answer;
    DefinitionFormat::Write(definition.get(), {}, answer);
    DefinitionFormat::Answer read;
    std::string error;
    EXPECT_TRUE(DefinitionFormat::Read(answer.data(), answer.size(), read, error)) << error;
}
