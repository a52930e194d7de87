/*
 * Draws the Crosshair into an offscreen RGBA8 texture through the engine renderer and checks the
 * pixels read back with glReadPixels. The renderer and the crosshair shader library start once per
 * suite. Each test asserts that both started, and every test ends by collecting renderer garbage.
 * The crosshair's projection comes from a SceneViewport's 2D projection. The tests check centring
 * at 1280x720 and that a resize, followed by a new SetProjection, reaches the next draw.
 */
#include "Crosshair.h"

#include <BraxEngine/Framebuffer.h>
#include <BraxEngine/Renderer.h>
#include <BraxEngine/SceneViewport.h>
#include <BraxEngine/ShaderLibrary.h>
#include <BraxEngine/Texture2D.h>

#include <braxgl/braxgl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace BraxEngine;

namespace
{
    // The cross drawn into a render target of the window's size, read back.
    class CrosshairDrawTest : public testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            // The shader file is loaded only if the renderer started. SetUp asserts both, so each
            // test fails up front rather than drawing without a working renderer.
            started = Renderer::Startup();
            std::string file = std::string(BRAX_SOURCE_ROOT) + "/data/shaders/cg/crosshair.xml";
            loaded = started && ShaderLibrary::LoadFromFile(file.c_str());
        }

        static void TearDownTestSuite()
        {
            // Shutdown runs in reverse order of start-up: shaders first, then pending renderer
            // garbage, then the renderer.
            ShaderLibrary::Shutdown();
            Renderer::CollectGarbage();
            Renderer::Shutdown();
        }

        void SetUp() override
        {
            ASSERT_TRUE(started);
            ASSERT_TRUE(loaded);
        }

        void TearDown() override { Renderer::CollectGarbage(); }

        // Draws the crosshair at the centre of a width x height target, as the
        // game does after its final image, and returns the pixels top row first.
        std::vector<uint8_t> DrawCentred(Crosshair& crosshair, int width, int height)
        {
            // A null data pointer gives a texture with no initial pixels. The clear below makes
            // every pixel opaque black before drawing.
            Texture2D target(static_cast<uint32_t>(width), static_cast<uint32_t>(height), BraxImage::ImageFormat_RGBA8, nullptr);
            Framebuffer framebuffer;
            framebuffer.AttachColourBuffer(&target, 0);
            Renderer::SetFramebuffer(&framebuffer);
            EXPECT_TRUE(framebuffer.valid);
            Renderer::SetViewport(0, 0, width, height);
            Renderer::DisableDepthTest();
            Renderer::SetClearColour(0.0f, 0.0f, 0.0f, 1.0f);
            Renderer::Clear(ClearFlag_Colour);
            crosshair.Draw(glm::vec2(width / 2.0f, height / 2.0f));

            std::vector<uint8_t> bottomUp(static_cast<size_t>(width) * height * 4);
            // An alignment of 1 makes the rows tightly packed at width * 4 bytes, which the row
            // copy below assumes.
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            // OpenGL returns the bottom row first. The loop below flips the rows: at height 720,
            // output row 0 is source row 719.
            glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
            // The shader and framebuffer are unbound before the local target and framebuffer are
            // destroyed on return.
            Renderer::SetShader(nullptr);
            Renderer::SetFramebuffer(nullptr);

            std::vector<uint8_t> topDown(bottomUp.size());
            size_t row = static_cast<size_t>(width) * 4;
            for (int y = 0; y < height; ++y)
                std::copy(&bottomUp[(height - 1 - y) * row], &bottomUp[(height - y) * row], &topDown[y * row]);
            return topDown;
        }

        // The arms run 4 to 8 pixels out from the centre pixel along both axes;
        // their inner pixels are white, the gap and everything beside them black.
        void ExpectCross(const std::vector<uint8_t>& pixels, int width, int centreX, int centreY)
        {
            // Only the red channel is checked, at byte (y * width + x) * 4 of the top-down buffer.
            auto red = [&](int x, int y) { return pixels[(static_cast<size_t>(y) * width + x) * 4]; };
            // Distances 5 to 7 lie inside every arm, away from its ends. The pixel one step
            // sideways must be black, which checks one side of each arm.
            for (int distance = 5; distance <= 7; ++distance)
            {
                SCOPED_TRACE(distance);
                EXPECT_EQ(red(centreX, centreY + distance), 255);
                EXPECT_EQ(red(centreX, centreY - distance), 255);
                EXPECT_EQ(red(centreX + distance, centreY), 255);
                EXPECT_EQ(red(centreX - distance, centreY), 255);
                EXPECT_EQ(red(centreX + 1, centreY + distance), 0);
                EXPECT_EQ(red(centreX - 1, centreY - distance), 0);
                EXPECT_EQ(red(centreX + distance, centreY + 1), 0);
                EXPECT_EQ(red(centreX - distance, centreY - 1), 0);
            }
            // Distances 0 to 3 cover the centre and the gap. Distances 9, 10 and 12 lie past the
            // arm ends.
            for (int distance : { 0, 1, 2, 3, 9, 10, 12 })
            {
                SCOPED_TRACE(distance);
                EXPECT_EQ(red(centreX, centreY + distance), 0);
                EXPECT_EQ(red(centreX, centreY - distance), 0);
                EXPECT_EQ(red(centreX + distance, centreY), 0);
                EXPECT_EQ(red(centreX - distance, centreY), 0);
            }
        }

        static bool started;
        static bool loaded;
    };

    bool CrosshairDrawTest::started = false;
    bool CrosshairDrawTest::loaded = false;
}

// At 1280x720 the centre pixel is (640, 360).
TEST_F(CrosshairDrawTest, At1280x720TheCrossSitsOnTheCentrePixel)
{
    SceneViewport viewport;
    viewport.Resize(1280, 720);
    Crosshair crosshair;
    crosshair.SetProjection(viewport.Get2DProjection());
    std::vector<uint8_t> pixels = DrawCentred(crosshair, 1280, 720);
    ExpectCross(pixels, 1280, 640, 360);
}

// The cross is checked both when the viewport is resized before any draw and when it is resized
// after a draw. After the new SetProjection at 800x600, the cross must sit at (400, 300).
TEST_F(CrosshairDrawTest, AResizeReachesTheNextDraw)
{
    struct Case { const char* name; bool drawFirst; };
    const Case cases[] = { { "resized before the first draw", false }, { "resized after a draw", true } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SceneViewport viewport;
        viewport.Resize(1280, 720);
        Crosshair crosshair;
        crosshair.SetProjection(viewport.Get2DProjection());
        if (c.drawFirst)
            ExpectCross(DrawCentred(crosshair, 1280, 720), 1280, 640, 360);
        viewport.Resize(800, 600);
        crosshair.SetProjection(viewport.Get2DProjection());
        ExpectCross(DrawCentred(crosshair, 800, 600), 800, 400, 300);
    }
}
