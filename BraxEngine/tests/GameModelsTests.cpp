#include "DefinitionComparison.h"
#include "ModelTestSupport.h"

#include "models/ModelImportSettings.h"

#include <BraxCore/Script.h>
#include <BraxEngine/Bone.h>
#include <BraxEngine/DefinitionBuilder.h>
#include <BraxEngine/Model.h>
#include <BraxEngine/ModelDefinition.h>
#include <BraxEngine/VertexArray.h>

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/scene.h>

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace BraxEngine;

// The game's generated models, loaded through the engine's importer: the
// meshes the game addresses by position, the weights that move them, the
// key-frame ranges of configs/game.lua, and the geometry the level relies on.

namespace
{
    std::unique_ptr<Model> LoadData(const char* name)
    {
        const std::string path = std::string(BRAX_DATA_DIR) + "/" + name;
        return std::unique_ptr<Model>(ModelLibrary::LoadFromFile(path.c_str()));
    }

    // Game.Animations.<group>.<key> from the game's configuration file.
    int ConfiguredKey(const char* group, const char* key)
    {
        BraxCore::Script script;
        const std::string path = std::string(BRAX_DATA_DIR) + "/configs/game.lua";
        EXPECT_TRUE(script.LoadFile(path.c_str()));
        EXPECT_EQ(LUA_OK, lua_pcall(script.state, 0, 0, 0));
        const std::string expression = std::string("Game.Animations.") + group + "." + key;
        EXPECT_TRUE(script.Get(expression.c_str())) << expression;
        int value = static_cast<int>(lua_tointeger(script.state, -1));
        lua_settop(script.state, 0);
        return value;
    }

    template <typename Check>
    void ForEachVertex(const VertexArray* geometry, Check check)
    {
        for (uint32_t vertex = 0; vertex < geometry->vertexCount; ++vertex)
            check(geometry->vertices + 14 * vertex);
    }
}

namespace
{
    // The helper builds the definition from the scene that the importer
    // makes in this process too, with the same code, so it is alike either
    // way, to the bit. Both definitions have their tangents made by the model
    // library, the same way. The helper's definition is left in the library.
    void ExpectImportedAsInThisProcess(const std::string& path)
    {
        std::unique_ptr<Model> model(ModelLibrary::LoadFromFile(path.c_str()));
        ASSERT_NE(nullptr, model);
        const BraxCore::SearchResult found = ModelLibrary::definitions.Find(path.c_str());
        ASSERT_TRUE(found.exists);
        const ModelDefinition* helperDefinition = ModelLibrary::definitions.buffer[found.index]->value;

        Assimp::Importer importer;
        const aiScene* scene = ModelImportSettings::ReadFile(importer, path);
        ASSERT_NE(nullptr, scene) << importer.GetErrorString();
        std::unique_ptr<ModelDefinition> inProcessDefinition(DefinitionBuilder::CreateDefinition(scene));
        ASSERT_NE(nullptr, inProcessDefinition);
        std::unique_ptr<Model> inProcessModel(ModelLibrary::CreateModel(inProcessDefinition.get()));
        ASSERT_TRUE(inProcessDefinition->tangentsGenerated);
        ExpectSameDefinitions(helperDefinition, inProcessDefinition.get());
    }
}

TEST_F(ModelLibraryTest, EveryModelOfTheDataFolderImportsAsInThisProcess)
{
    const std::vector<std::string> files = DataModelFiles();
    ASSERT_GE(files.size(), 18u);
    for (const std::string& path : files)
    {
        SCOPED_TRACE(path);
        ExpectImportedAsInThisProcess(path);
        ModelLibrary::Shutdown();
    }
}

// Every file under the folders that BRAX_COMPARE_MODELS names (separated by
// ':') that loads through the helper has the definition that the importer and
// the build make in this process: a comparison run once over large
// collections (the importer's test models, generated levels), not part of the
// suite.
TEST_F(ModelLibraryTest, EveryModelOfTheComparedFoldersImportsAsInThisProcess)
{
    const char* folders = std::getenv("BRAX_COMPARE_MODELS");
    if (folders == nullptr)
        GTEST_SKIP() << "BRAX_COMPARE_MODELS names no folder";
    std::vector<std::string> files;
    std::stringstream list(folders);
    for (std::string folder; std::getline(list, folder, ':');)
    {
        std::error_code error;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error))
        {
            if (entry.is_regular_file())
                files.push_back(entry.path().string());
        }
    }
    std::sort(files.begin(), files.end());
    unsigned int compared = 0, refused = 0;
    for (const std::string& path : files)
    {
        SCOPED_TRACE(path);
        // Through the helper first: some of the importer's test files make it
        // spend gigabytes, which only the helper's bounds stop.
        std::string printed;
        testing::internal::CaptureStdout();
        std::unique_ptr<Model> model(ModelLibrary::LoadFromFile(path.c_str()));
        printed = testing::internal::GetCapturedStdout();
        if (model == nullptr)
        {
            // Not a model, refused by a bound, or a scene the engine cannot make a model of.
            ++refused;
            ModelLibrary::Shutdown();
            continue;
        }
        model.reset();
        ExpectImportedAsInThisProcess(path);
        ++compared;
        ModelLibrary::Shutdown();
    }
    std::printf("%u files, %u loaded and compared (failures above), %u not loaded through the helper\n",
                static_cast<unsigned int>(files.size()), compared, refused);
}

// One of the importer's readers lists a skeleton's bones flat under one node
// and gives each node its parent in the skeleton apart from the tree. The
// model's bones form the skeleton's chains as they do when the importer runs
// in this process.
TEST_F(ModelLibraryTest, AnMdlSkeletonKeepsItsChainsThroughTheHelper)
{
    const std::string path = "/usr/share/assimp/models/MDL/MDL (HL1)/man.mdl";
    ExpectImportedAsInThisProcess(path);
    std::unique_ptr<Model> model(ModelLibrary::LoadFromFile(path.c_str()));
    ASSERT_NE(nullptr, model);
    const std::pair<const char*, const char*> chains[] = {
        {"Pelvis", "Root"},  {"RightLeg", "Pelvis"}, {"LeftLeg", "Pelvis"}, {"Spine", "Pelvis"},
        {"RightArm", "Spine"}, {"LeftArm", "Spine"}, {"Neck", "Spine"},
    };
    for (const auto& [bone, parent] : chains)
    {
        SCOPED_TRACE(bone);
        const BraxCore::SearchResult found = model->bones.Find(bone);
        ASSERT_TRUE(found.exists);
        const Bone* parentBone = model->bones.buffer[found.index]->value->parent;
        ASSERT_NE(nullptr, parentBone);
        EXPECT_STREQ(parent, parentBone->name.c_str());
    }
}

TEST_F(ModelLibraryTest, EveryGameModelLoadsWithItsMeshesAndWeights)
{
    struct Case { const char* file; uint32_t meshes; bool animated; };
    const Case cases[] = {
        {"engine/models/default.dae", 1, false},
        {"models/wall01.dae", 1, false},
        {"models/door01.dae", 2, false},
        {"models/crnr01.dae", 1, false},
        {"models/floor01.dae", 2, false},
        {"models/pistol-with-hand.dae", 2, true},
        // One mesh, the rifle and its hand: the game gives this model one material.
        {"models/ar-with-hand.dae", 1, true},
        {"models/torch-with-hand.dae", 2, true},
        {"models/pistol_pickup.dae", 1, false},
        {"models/ar.dae", 1, false},
        {"models/medkit.dae", 1, false},
        {"models/ammopackpistol.dae", 1, false},
        {"models/ammopack_ar.dae", 1, false},
        {"models/glowsticknew.dae", 1, false},
        {"models/glowstickspent.dae", 1, false},
        {"models/bullet-trail.dae", 1, false},
        {"models/powerswitch.dae", 1, true},
        {"models/lightling.dae", 1, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        std::unique_ptr<Model> model = LoadData(c.file);
        ASSERT_NE(nullptr, model);
        ASSERT_EQ(c.meshes, model->meshes.count);
        EXPECT_EQ(c.animated, model->animation.keyFrames.count > 0);
        for (uint32_t index = 0; index < model->meshes.count; ++index)
        {
            const Mesh* mesh = model->meshes[index];
            EXPECT_GT(mesh->geometry->indexCount, 0u);
            // Animated models move only through weights: every vertex weighted, to 1.
            ASSERT_EQ(c.animated, mesh->skinning != nullptr) << index;
            if (mesh->skinning == nullptr)
                continue;
            for (uint32_t vertex = 0; vertex < mesh->skinning->vertexCount; ++vertex)
            {
                float sum = 0.0f;
                for (uint32_t bone = 0; bone < mesh->skinning->vertexWeights[vertex].count; ++bone)
                    sum += mesh->skinning->vertexWeights[vertex][bone].weight;
                EXPECT_NEAR(1.0f, sum, 1e-5f) << index << ":" << vertex;
            }
        }
    }
}

TEST_F(ModelLibraryTest, ConfiguredRangesStartAtRestAndLastAsLong)
{
    struct Case { const char* file; const char* group; const char* startKey; const char* endKey; double seconds; };
    const Case cases[] = {
        {"models/lightling.dae", "Lightling", "WalkStart", "WalkEnd", 1.0},
        {"models/lightling.dae", "Lightling", "AttackStart", "AttackEnd", 0.7},
        {"models/pistol-with-hand.dae", "Pistol", "IdleStart", "IdleEnd", 1.5},
        {"models/pistol-with-hand.dae", "Pistol", "FireStart", "FireEnd", 0.2},
        {"models/ar-with-hand.dae", "AR", "IdleStart", "IdleEnd", 1.5},
        {"models/ar-with-hand.dae", "AR", "FireStart", "FireEnd", 0.2},
        {"models/powerswitch.dae", "PowerSwitch", "IdleStart", "IdleEnd", 0.5},
        {"models/powerswitch.dae", "PowerSwitch", "SwitchStart", "SwitchEnd", 1.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.file) + " " + c.startKey);
        const int start = ConfiguredKey(c.group, c.startKey);
        const int end = ConfiguredKey(c.group, c.endKey);
        std::unique_ptr<Model> model = LoadData(c.file);
        ASSERT_NE(nullptr, model);
        ASSERT_LE(0, start);
        ASSERT_LT(start, end);
        ASSERT_LT(static_cast<uint32_t>(end), model->animation.keyFrames.count);
        const double first = model->animation.keyFrames.buffer[start]->key;
        const double last = model->animation.keyFrames.buffer[end]->key;
        EXPECT_NEAR(c.seconds, last - first, 1e-6);
        // The take before ends just before this one starts: playing the range
        // begins at its first key frame, not part way through.
        const double before = start > 0 ? model->animation.keyFrames.buffer[start - 1]->key : 0.0;
        EXPECT_LT(first - before, 0.01);

        // The range's first key frame poses the model as it was made.
        for (int key : {start})
        {
            SCOPED_TRACE(key);
            AnimationSequence sequence;
            sequence.AddFrame(static_cast<uint32_t>(key), static_cast<uint32_t>(key), 0.0, false);
            model->animation.Play(sequence);
            model->animation.time = 0.0;
            model->Update(0.0);
            for (uint32_t index = 0; index < model->meshes.count; ++index)
            {
                Mesh* mesh = model->meshes[index];
                const VertexArray* posed = mesh->UpdateSkinnedGeometry();
                ASSERT_NE(mesh->geometry, posed);
                for (uint32_t vertex = 0; vertex < posed->vertexCount; ++vertex)
                {
                    for (int axis = 0; axis < 3; ++axis)
                    {
                        ASSERT_NEAR(mesh->geometry->vertices[14 * vertex + axis], posed->vertices[14 * vertex + axis],
                                    1e-4f)
                            << "mesh " << index << " vertex " << vertex;
                    }
                }
            }
        }
    }
}

TEST_F(ModelLibraryTest, TakesMoveTheirModelsBetweenTheirEnds)
{
    // At the second key frame of each configured range some vertex is well away from rest.
    struct Case { const char* file; const char* group; const char* startKey; const char* endKey; };
    const Case cases[] = {
        {"models/lightling.dae", "Lightling", "WalkStart", "WalkEnd"},
        {"models/lightling.dae", "Lightling", "AttackStart", "AttackEnd"},
        {"models/pistol-with-hand.dae", "Pistol", "FireStart", "FireEnd"},
        {"models/ar-with-hand.dae", "AR", "FireStart", "FireEnd"},
        {"models/powerswitch.dae", "PowerSwitch", "SwitchStart", "SwitchEnd"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.file) + " " + c.startKey);
        const int start = ConfiguredKey(c.group, c.startKey);
        const int end = ConfiguredKey(c.group, c.endKey);
        std::unique_ptr<Model> model = LoadData(c.file);
        ASSERT_NE(nullptr, model);
        ASSERT_LT(start + 1, end + 1);
        const int middle = start + 1;
        AnimationSequence sequence;
        sequence.AddFrame(static_cast<uint32_t>(middle), static_cast<uint32_t>(middle), 0.0, false);
        model->animation.Play(sequence);
        model->animation.time = 0.0;
        model->Update(0.0);
        Mesh* mesh = model->meshes[0];
        const VertexArray* posed = mesh->UpdateSkinnedGeometry();
        float largest = 0.0f;
        for (uint32_t vertex = 0; vertex < posed->vertexCount; ++vertex)
        {
            for (int axis = 0; axis < 3; ++axis)
                largest = std::max(largest, std::fabs(posed->vertices[14 * vertex + axis] -
                                                      mesh->geometry->vertices[14 * vertex + axis]));
        }
        EXPECT_GT(largest, 0.02f);
    }
}

TEST_F(ModelLibraryTest, CellPiecesKeepToTheirPlaces)
{
    // Walls and doors: within the slab |x| <= 4, 0 <= y <= 5, z = -4 +- 0.125;
    // the wall faces of both look into the cell (+z).
    for (const char* file : {"models/wall01.dae", "models/door01.dae"})
    {
        SCOPED_TRACE(file);
        std::unique_ptr<Model> model = LoadData(file);
        ASSERT_NE(nullptr, model);
        for (uint32_t index = 0; index < model->meshes.count; ++index)
        {
            ForEachVertex(model->meshes[index]->geometry, [&](const float* v) {
                EXPECT_LE(std::fabs(v[0]), 4.0f + 1e-5f);
                EXPECT_GE(v[1], -1e-5f);
                EXPECT_LE(v[1], 5.0f + 1e-5f);
                EXPECT_LE(std::fabs(v[2] + 4.0f), 0.125f + 1e-5f);
            });
        }
        ForEachVertex(model->meshes[0]->geometry, [&](const float* v) { EXPECT_NEAR(1.0f, v[7], 1e-5f); });
    }

    // The doorway (|x| < 1, y < 3) is empty: no triangle reaches into it.
    std::unique_ptr<Model> door = LoadData("models/door01.dae");
    ASSERT_NE(nullptr, door);
    for (uint32_t index = 0; index < door->meshes.count; ++index)
    {
        const VertexArray* geometry = door->meshes[index]->geometry;
        for (uint32_t triangle = 0; triangle + 2 < geometry->indexCount; triangle += 3)
        {
            float centre[3] = {0, 0, 0};
            for (int corner = 0; corner < 3; ++corner)
            {
                const float* v = geometry->vertices + 14 * geometry->indices[triangle + corner];
                for (int axis = 0; axis < 3; ++axis)
                    centre[axis] += v[axis] / 3.0f;
            }
            EXPECT_FALSE(std::fabs(centre[0]) < 1.0f - 1e-4f && centre[1] < 3.0f - 1e-4f)
                << "mesh " << index << " triangle " << triangle / 3;
        }
    }

    // The floor: mesh 1, the 8 x 8 square at y = 0 facing up; the ceiling, mesh 0, above it facing down.
    std::unique_ptr<Model> floor = LoadData("models/floor01.dae");
    ASSERT_NE(nullptr, floor);
    struct Plane { uint32_t mesh; float height; float normalY; };
    for (const Plane& plane : {Plane{1, 0.0f, 1.0f}, Plane{0, 5.0f, -1.0f}})
    {
        SCOPED_TRACE(plane.mesh);
        float low[2] = {1e9f, 1e9f}, high[2] = {-1e9f, -1e9f};
        ForEachVertex(floor->meshes[plane.mesh]->geometry, [&](const float* v) {
            EXPECT_FLOAT_EQ(plane.height, v[1]);
            EXPECT_FLOAT_EQ(plane.normalY, v[6]);
            low[0] = std::min(low[0], v[0]);
            high[0] = std::max(high[0], v[0]);
            low[1] = std::min(low[1], v[2]);
            high[1] = std::max(high[1], v[2]);
        });
        EXPECT_FLOAT_EQ(-4.0f, low[0]);
        EXPECT_FLOAT_EQ(4.0f, high[0]);
        EXPECT_FLOAT_EQ(-4.0f, low[1]);
        EXPECT_FLOAT_EQ(4.0f, high[1]);
    }
}

TEST_F(ModelLibraryTest, SmallModelsFitTheBoxesTheGameGivesThem)
{
    // Half extents and centre of the box each model must stay within.
    struct Case { const char* file; float half[3]; float centre[3]; };
    const Case cases[] = {
        {"engine/models/default.dae", {0.5f, 0.5f, 0.5f}, {0, 0, 0}},
        {"models/pistol_pickup.dae", {0.5f, 0.25f, 0.5f}, {0, 0, 0}},
        {"models/ar.dae", {0.5f, 0.25f, 0.5f}, {0, 0, 0}},
        {"models/medkit.dae", {0.2f, 0.1f, 0.2f}, {0, 0.05f, 0}},
        {"models/ammopackpistol.dae", {0.5f, 0.25f, 0.5f}, {0, 0.125f, 0}},
        {"models/ammopack_ar.dae", {0.25f, 0.25f, 0.5f}, {0, 0.125f, 0}},
        {"models/glowsticknew.dae", {0.1f, 0.1f, 0.4f}, {0, 0, 0}},
        {"models/glowstickspent.dae", {0.1f, 0.1f, 0.4f}, {0, 0, 0}},
        {"models/powerswitch.dae", {0.75f, 0.5f, 0.25f}, {0, 2, -4}},
        // The Lightling, about as tall as its capsule (y from -0.25 to 1.25).
        {"models/lightling.dae", {0.5f, 0.75f, 0.5f}, {0, 0.5f, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        std::unique_ptr<Model> model = LoadData(c.file);
        ASSERT_NE(nullptr, model);
        for (uint32_t index = 0; index < model->meshes.count; ++index)
        {
            ForEachVertex(model->meshes[index]->geometry, [&](const float* v) {
                for (int axis = 0; axis < 3; ++axis)
                    EXPECT_LE(std::fabs(v[axis] - c.centre[axis]), c.half[axis] + 1e-4f) << axis;
            });
        }
    }

    // The bullet trail lies along +z behind its node, which LookAt turns down the flight.
    std::unique_ptr<Model> trail = LoadData("models/bullet-trail.dae");
    ASSERT_NE(nullptr, trail);
    ForEachVertex(trail->meshes[0]->geometry, [&](const float* v) {
        EXPECT_GE(v[2], -1e-5f);
        EXPECT_LE(std::fabs(v[0]), 0.05f);
        EXPECT_LE(std::fabs(v[1]), 0.05f);
    });
}
