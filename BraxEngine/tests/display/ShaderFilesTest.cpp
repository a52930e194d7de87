/*
 * Checks the engine's built-in GUI and full-screen shaders from the data folder. Each must compile
 * and link both stages, and the full-screen quad shader must copy a texture into a framebuffer
 * texel for texel. The suite calls the renderer's start-up and loads the engine's shader folder
 * once, and each test stops at once if start-up failed. After the last test the shader library
 * shuts down and the renderer collects its garbage.
 */
#include <BraxEngine/Framebuffer.h>
#include <BraxEngine/Renderer.h>
#include <BraxEngine/RendererData.h>
#include <BraxEngine/Shader.h>
#include <BraxEngine/ShaderLibrary.h>
#include <BraxEngine/Texture2D.h>
#include <BraxEngine/VertexArrayLibrary.h>

#include <braxgl/braxgl.h>

#include <gtest/gtest.h>

#include <vector>

using namespace BraxEngine;

namespace
{
    // The engine's own shader files, as the data folder holds them.
    class ShaderFilesTest : public testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            // Start-up on a renderer that is already running returns true without making a new
            // context, so this works alongside the process-wide environment.
            started = Renderer::Startup();
            ShaderLibrary::LoadFromDirectory(BRAX_DATA_DIR "/engine/shaders/cg");
        }

        static void TearDownTestSuite()
        {
            ShaderLibrary::Shutdown();
            Renderer::CollectGarbage();
        }

        // The start-up result is kept and checked in every test, so each one reports a failed
        // start-up.
        void SetUp() override { ASSERT_TRUE(started); }

        static bool started;
    };

    bool ShaderFilesTest::started = false;
}

TEST_F(ShaderFilesTest, TheBuiltInShadersCompileAndLinkBothStages)
{
    struct Case
    {
        const char* name;
        Shader* (*get)();
    };
    const Case cases[] = {
        {"GUI quad", ShaderLibrary::GetGUIQuadShader},
        {"GUI text", ShaderLibrary::GetGUITextShader},
        {"GUI shadow", ShaderLibrary::GetGUIShadowShader},
        {"full-screen quad", ShaderLibrary::GetFullscreenQuadShader},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Shader* shader = c.get();
        ASSERT_NE(shader, nullptr);
        EXPECT_STRNE(shader->vertexSource, "");
        EXPECT_STRNE(shader->fragmentSource, "");
        ASSERT_TRUE(Renderer::SyncShader(shader));
        ASSERT_NE(shader->rendererData, nullptr);
        EXPECT_NE(shader->rendererData->program, nullptr);
        // Both flags must be set, so a shader built for only one stage fails here.
        EXPECT_TRUE(shader->rendererData->vertexProfileUsed);
        EXPECT_TRUE(shader->rendererData->fragmentProfileUsed);
    }
    // The built-in shader is unbound so the next test starts with none current.
    Renderer::SetShader(nullptr);
}

TEST_F(ShaderFilesTest, TheFullscreenQuadShaderCopiesATexture)
{
    // Four opaque texels, rows top first as given: (10, 20, 30) and (40, 50, 60), then (70, 80,
    // 90) and (100, 110, 120).
    const uint8_t texels[2 * 2 * 4] = {10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255, 100, 110, 120, 255};
    Texture2D picture(2, 2, BraxImage::ImageFormat_RGBA8, texels);
    // Nearest filtering copies whole texels without blending neighbours.
    picture.SetFilter(TextureFilter_Nearest);
    // A null data pointer gives an empty 2 by 2 target for the framebuffer to draw into.
    Texture2D target(2, 2, BraxImage::ImageFormat_RGBA8, nullptr);
    Framebuffer framebuffer;
    framebuffer.AttachColourBuffer(&target, 0);
    Renderer::SetFramebuffer(&framebuffer);
    ASSERT_TRUE(framebuffer.valid);
    // A 2 by 2 viewport maps one fragment to each texel of the target.
    Renderer::SetViewport(0, 0, 2, 2);
    Renderer::DisableDepthTest();
    Renderer::SetShader(ShaderLibrary::GetFullscreenQuadShader());
    Renderer::SetShaderParameter("Texture", &picture);
    Renderer::Draw(VertexArrayLibrary::GetFullscreenQuadVA());

    std::vector<uint8_t> pixels(2 * 2 * 4);
    // Rows are read tightly packed into the 16-byte buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Reading from the bound framebuffer returns the target's texels, bottom row first.
    glReadPixels(0, 0, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // The given rows were stored bottom-up, so GL reads the last given row first.
    const std::vector<uint8_t> expected = {70, 80, 90, 255, 100, 110, 120, 255, 10, 20, 30, 255, 40, 50, 60, 255};
    EXPECT_EQ(pixels, expected);
    Renderer::SetShader(nullptr);
    Renderer::SetFramebuffer(nullptr);
}
