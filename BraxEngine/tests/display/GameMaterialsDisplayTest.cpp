/*
 * Loads each listed material from the data folder with its standard output captured, builds the
 * material-pass shader that a default viewport renderer makes for it, and syncs that shader with
 * the renderer, printing the captured log and the fragment source on failure. Set-up needs the
 * renderer already started by the process-wide environment, moves into the data folder and loads
 * the engine's shader folder and then the game's. Tear-down releases the viewport renderer and the
 * material library before the shader library, then collects textures and the renderer's garbage
 * and returns to the earlier folder.
 */
#include "RendererEnvironment.h"

#include <BraxEngine/DefaultViewportRenderer.h>
#include <BraxEngine/GarbageCollector.h>
#include <BraxEngine/Material.h>
#include <BraxEngine/MaterialLibrary.h>
#include <BraxEngine/Renderer.h>
#include <BraxEngine/Shader.h>
#include <BraxEngine/ShaderLibrary.h>
#include <BraxEngine/Texture2DLibrary.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unistd.h>

using namespace BraxEngine;

// Every material the engine and the game load, read from the data folder
// (material files name their textures relative to it) and built into its
// material-pass shader, which must compile and link on the display.

namespace
{
    class GameMaterialsDisplayTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // The renderer starts once per process in the global environment, and its start-up log
            // explains a failure to start.
            ASSERT_TRUE(Renderer::started) << RendererStartupLog();
            // With a null buffer, getcwd allocates one sized to the path, which is why it is freed
            // here once copied.
            char* here = getcwd(nullptr, 0);
            ASSERT_NE(nullptr, here);
            this->previousFolder = here;
            free(here);
            ASSERT_EQ(0, chdir(BRAX_DATA_DIR));
            // Both shader folders are loaded before any material is created, and the engine's
            // comes first.
            ASSERT_TRUE(ShaderLibrary::LoadFromDirectory("engine/shaders/cg"));
            ASSERT_TRUE(ShaderLibrary::LoadFromDirectory("shaders/cg"));
            // Each test gets a fresh viewport renderer, whose material-pass shaders are what the
            // test checks.
            this->renderer = std::make_unique<DefaultViewportRenderer>();
        }

        void TearDown() override
        {
            this->renderer.reset();
            MaterialLibrary::Shutdown();
            ShaderLibrary::Shutdown();
            // Textures are collected twice, and then the renderer's own collection runs on this
            // thread.
            for (int pass = 0; pass < 2; ++pass)
                GarbageCollector::CollectTextures();
            Renderer::CollectGarbage();
            EXPECT_EQ(0, chdir(this->previousFolder.c_str()));
        }

        std::string previousFolder;
        std::unique_ptr<DefaultViewportRenderer> renderer;
    };
}

TEST_F(GameMaterialsDisplayTest, EveryMaterialLoadsAndItsShaderLinks)
{
    const char* files[] = {
        "engine/materials/default.material", "engine/materials/simple-emissive.material",
        "materials/wall01.material",         "materials/door01.material",
        "materials/floor01.material",        "materials/ceiling01.material",
        "materials/hand.material",           "materials/pistol.material",
        "materials/ar.material",             "materials/flashlight.material",
        "materials/lightling.material",      "materials/medkit.material",
        "materials/ammopack-pistol.material", "materials/ammopack-ar.material",
        "materials/glowsticknew.material",   "materials/glowstickspent.material",
        "materials/powerswitch.material",
    };
    for (const char* file : files)
    {
        SCOPED_TRACE(file);
        testing::internal::CaptureStdout();
        // Creation runs under captured output so anything the library reports about the file lands
        // in the log checked below. The unique_ptr deletes the material at the end of each
        // iteration.
        std::unique_ptr<Material> material(MaterialLibrary::Create(file));
        std::string log = testing::internal::GetCapturedStdout();
        ASSERT_NE(nullptr, material) << log;
        // Textures named by the material were found: nothing was reported.
        EXPECT_EQ("", log);

        // Building the shader and syncing it are separate steps, so a null shader and a failed
        // link each report on their own.
        Shader* shader = this->renderer->CreateMaterialPassShader(material.get());
        ASSERT_NE(nullptr, shader);
        testing::internal::CaptureStdout();
        bool synced = Renderer::SyncShader(shader);
        log = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(synced) << log << shader->fragmentSource;
        // The material's shader is unbound before the material is deleted at the end of the
        // iteration.
        Renderer::SetShader(nullptr);
    }
}
