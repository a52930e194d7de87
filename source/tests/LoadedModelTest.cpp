/*
 * Tests how LoadedModel pairs a model file's meshes with a list of material files by position. The
 * fixture makes a fresh temporary folder, links the game's models into it, writes two tiny
 * material files and makes it the working directory, so every relative path a test passes resolves
 * there and any other material file is simply absent. The tests check the tile walls' per-mesh
 * materials, that a failing material keeps its slot, and that loads which fail leave nothing
 * behind.
 */
#include "GameDataTest.h"

#include "LoadedModel.h"
#include "TileWall.h"

#include <BraxEngine/Material.h>
#include <BraxEngine/Mesh.h>
#include <BraxEngine/Model.h>
#include <BraxEngine/ShaderParameterCache.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace
{
    // A folder of the test's own with the game's models and two material files.
    class LoadedModelTest : public GameDataTest
    {
    protected:
        // The base set-up runs first. mkdtemp fills in the six X's in place, which is why the
        // pattern is a writable array, and a null return fails the test before the folder is used.
        void SetUp() override
        {
            GameDataTest::SetUp();
            char pattern[] = "/tmp/vantrel-materials-XXXXXX";
            ASSERT_NE(nullptr, mkdtemp(pattern));
            this->folder = pattern;
            std::filesystem::current_path(this->folder);
            // A directory link rather than a copy: the models are read where they stand.
            std::filesystem::create_directory_symlink(std::filesystem::path(BRAX_DATA_DIR) / "models", "models");
            std::filesystem::create_directory("materials");
            // Each temporary stream closes at the end of its statement, so both files are complete
            // before any test reads them.
            std::ofstream("materials/wall01.material") << "<material><diffuse>wall</diffuse></material>";
            std::ofstream("materials/door01.material") << "<material><diffuse>door</diffuse></material>";
        }

        // remove_all deletes the link itself, not the game's models it points to.
        void TearDown() override
        {
            GameDataTest::TearDown();
            std::filesystem::remove_all(this->folder);
        }

        std::filesystem::path folder;
    };
}

TEST_F(LoadedModelTest, MeshesGetTheListedMaterialsAndMissingOnesKeepTheirOwn)
{
    std::unique_ptr<TileWall_Door> door(new TileWall_Door());
    const BraxEngine::Model* model = door->node.GetComponent<BraxEngine::ModelComponent>()->model;
    ASSERT_NE(nullptr, model);
    ASSERT_EQ(2u, model->meshes.count);
    ASSERT_NE(nullptr, model->meshes[0u]->material);
    ASSERT_NE(nullptr, model->meshes[1u]->material);
    // The door's two meshes get two different material objects.
    EXPECT_NE(model->meshes[0u]->material, model->meshes[1u]->material);

    // Two walls share the file, not the material: each deletes its own.
    std::unique_ptr<TileWall_Default> first(new TileWall_Default());
    std::unique_ptr<TileWall_Default> second(new TileWall_Default());
    const auto* firstModel = first->node.GetComponent<BraxEngine::ModelComponent>()->model;
    const auto* secondModel = second->node.GetComponent<BraxEngine::ModelComponent>()->model;
    EXPECT_NE(firstModel->meshes[0u]->material, secondModel->meshes[0u]->material);

}

TEST_F(LoadedModelTest, AMaterialThatFailsKeepsItsMeshsSlot)
{
    // The folder has no ceiling material: the first mesh's fails.
    BraxEngine::SceneNode node;
    LoadedModel loaded;
    // floor01.dae is given two entries for its two meshes, and the first names a file the folder
    // lacks.
    ASSERT_TRUE(loaded.Load(node, "models/floor01.dae", {"materials/ceiling01.material", "materials/wall01.material"}));
    ASSERT_EQ(2u, loaded.materials.size());
    EXPECT_EQ(nullptr, loaded.materials[0]);
    ASSERT_NE(nullptr, loaded.materials[1]);
    // Slot 1 still matches mesh 1: the failed entry leaves a null in place instead of shifting the
    // list.
    EXPECT_EQ(loaded.materials[1], loaded.model->meshes[1u]->material);

    // The first mesh's glow has no material of ours to go to: the second
    // mesh's does not take it.
    loaded.SetEmissiveColour(glm::vec3(1.0f, 0.5f, 0.25f));
    EXPECT_EQ(nullptr, loaded.materials[1]->parameters.Find("EmissiveColour"));
}

TEST_F(LoadedModelTest, AModelThatCannotServeShowsNothing)
{
    struct Case { const char* file; int materials; };
    // Both cases must make Load fail. Each case's count picks how long the material list passed
    // with it is.
    const Case cases[] = {{"models/none.dae", 1}, {"models/wall01.dae", 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        BraxEngine::SceneNode node;
        LoadedModel loaded;
        // Stdout is captured so the test can require that the failure printed something.
        testing::internal::CaptureStdout();
        const bool ok = c.materials == 1 ? loaded.Load(node, c.file, {"materials/wall01.material"})
                                         : loaded.Load(node, c.file, {"materials/wall01.material", "materials/door01.material"});
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(ok);
        EXPECT_EQ(nullptr, loaded.model);
        EXPECT_TRUE(loaded.materials.empty());
        EXPECT_EQ(nullptr, node.GetComponent<BraxEngine::ModelComponent>());
        EXPECT_FALSE(printed.empty());
    }
}
