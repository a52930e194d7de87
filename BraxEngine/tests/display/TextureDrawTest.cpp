/*
 * Writes a 4 x 4 PNG of four coloured quadrants and loads it as a Texture2D. It draws the texture
 * through a minimal shader into a texture attached to a framebuffer, then reads the pixels back.
 * The tests check the orientation, the lowest mipmap level, the release of CPU copies after
 * upload, and the engine's stock fullscreen quad. The renderer starts once per suite. Each test
 * writes the PNG in SetUp and, in TearDown, removes it and collects the GL objects of its textures
 * and framebuffers.
 */
#include "../TestPNG.h"

#include <BraxEngine/Framebuffer.h>
#include <BraxEngine/Renderer.h>
#include <BraxEngine/Shader.h>
#include <BraxEngine/Texture2D.h>
#include <BraxEngine/VertexArray.h>
#include <BraxEngine/VertexArrayLibrary.h>

#include <braxgl/braxgl.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace BraxEngine;

namespace
{
    const char* const vertexSource =
        "attribute vec2 Position;\n"
        "attribute vec2 TexCoord;\n"
        "varying vec2 uv;\n"
        "void main() { uv = TexCoord; gl_Position = vec4(Position, 0.0, 1.0); }\n";

    const char* const fragmentSource =
        "uniform sampler2D Picture;\n"
        "varying vec2 uv;\n"
        "void main() { gl_FragColor = texture2D(Picture, uv); }\n";

    struct Colour
    {
        int r, g, b, a;
    };

    // A 4 x 4 picture of four 2 x 2 quadrants, as the PNG stores it: top row first.
    const Colour topLeft = {255, 0, 0, 255};
    const Colour topRight = {0, 255, 0, 255};
    const Colour bottomLeft = {0, 0, 255, 255};
    const Colour bottomRight = {255, 255, 255, 255};

    // Returns 64 bytes of RGBA, top row first: rows 0 to 1 hold the top quadrants and columns 0 to
    // 1 the left ones.
    std::vector<uint8_t> QuadrantRows()
    {
        std::vector<uint8_t> rows;
        for (int y = 0; y < 4; ++y)
        {
            for (int x = 0; x < 4; ++x)
            {
                const Colour& c = y < 2 ? (x < 2 ? topLeft : topRight) : (x < 2 ? bottomLeft : bottomRight);
                rows.insert(rows.end(), {uint8_t(c.r), uint8_t(c.g), uint8_t(c.b), uint8_t(c.a)});
            }
        }
        return rows;
    }

    // The whole viewport with the texture's full range, bottom-left (0, 0).
    std::unique_ptr<VertexArray> TexturedQuad()
    {
        // Each vertex is x, y, u, v, four floats to match P2T2. Vertex 0 (-1, -1) takes texture
        // coordinate (0, 0). The indices make two triangles, 0-1-2 and 2-3-0, which cover the
        // square.
        const float vertices[] = {-1, -1, 0, 0, 1, -1, 1, 0, 1, 1, 1, 1, -1, 1, 0, 1};
        const uint32_t indices[] = {0, 1, 2, 2, 3, 0};
        auto quad = std::make_unique<VertexArray>(0, VertexFormat::P2T2);
        quad->SetVertexData(4, vertices);
        quad->SetIndexData(6, indices);
        return quad;
    }

    // Pixels of the bound framebuffer, bottom row first as GL reads them.
    std::vector<uint8_t> ReadPixels(int width, int height)
    {
        // With 4 bytes per pixel and a pack alignment of 1, GL writes exactly width * height * 4
        // bytes, which is the size of this buffer.
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    void ExpectPixel(const std::vector<uint8_t>& pixels, int width, int x, int y, const Colour& expected, int tolerance)
    {
        // Pixels are RGBA and row-major from the bottom row; for example, width 4, x 3, y 2 starts
        // at byte (2 * 4 + 3) * 4 = 44.
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
        SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
        EXPECT_NEAR(p[0], expected.r, tolerance);
        EXPECT_NEAR(p[1], expected.g, tolerance);
        EXPECT_NEAR(p[2], expected.b, tolerance);
        EXPECT_NEAR(p[3], expected.a, tolerance);
    }

    class TextureDrawTest : public testing::Test
    {
    protected:
        // Start-up runs once for the suite; its result is kept so that SetUp can stop each test
        // with an assertion instead of drawing without a renderer.
        static void SetUpTestSuite() { started = Renderer::Startup(); }

        void SetUp() override
        {
            ASSERT_TRUE(started);
            pngPath = TestFilePath("quadrants.png");
            ASSERT_TRUE(WriteTestPNG(pngPath, 4, 4, QuadrantRows()));
        }

        void TearDown() override
        {
            std::remove(pngPath.c_str());
            // The textures and framebuffers of the test are gone: their GL objects go now.
            Renderer::CollectGarbage();
        }

        static bool started;

        // Draws the texture over a size x size render target and reads it back.
        std::vector<uint8_t> DrawInto(int size, Texture2D* texture, Shader* shader, VertexArray* quad)
        {
            // A blank size x size RGBA8 texture is the colour target; it lives only for this call,
            // like the framebuffer.
            Texture2D target(static_cast<uint32_t>(size), static_cast<uint32_t>(size), BraxImage::ImageFormat_RGBA8, nullptr);
            Framebuffer framebuffer;
            framebuffer.AttachColourBuffer(&target, 0);
            Renderer::SetFramebuffer(&framebuffer);
            EXPECT_TRUE(framebuffer.valid);
            Renderer::SetViewport(0, 0, size, size);
            Renderer::DisableDepthTest();
            // A grey clear marks any uncovered pixel with a colour that none of the four quadrants
            // has.
            Renderer::SetClearColour(0.5f, 0.5f, 0.5f, 1.0f);
            Renderer::Clear(ClearFlag_Colour);
            Renderer::SetShader(shader);
            Renderer::SetShaderParameter("Picture", texture);
            Renderer::Draw(quad);
            std::vector<uint8_t> pixels = ReadPixels(size, size);
            // Rebinds the default framebuffer before target and framebuffer go out of scope at the
            // return.
            Renderer::SetFramebuffer(nullptr);
            return pixels;
        }

        std::string pngPath;
    };

    bool TextureDrawTest::started = false;
}

TEST_F(TextureDrawTest, PNGLevelsAndAVertexArrayReachTheFramebuffer)
{
    Texture2D texture(pngPath.c_str());
    // A 4 x 4 picture has levels of 4, 2 and 1 texels, so three levels.
    ASSERT_EQ(texture.mipmaps.count, 3u);
    Shader* shader = new Shader(vertexSource, fragmentSource);
    std::unique_ptr<VertexArray> quad = TexturedQuad();

    // At its own size the picture arrives texel for texel, upright: GL's rows
    // run bottom-up, so its first row read is the picture's bottom row.
    std::vector<uint8_t> full = DrawInto(4, &texture, shader, quad.get());
    // GL row 0 is the picture's bottom row, so (0, 0) is bottom-left. Row 2 lies in the upper
    // half, so (1, 2) is top-left; (2, 1) is the lower half on the right.
    ExpectPixel(full, 4, 0, 0, bottomLeft, 0);
    ExpectPixel(full, 4, 3, 0, bottomRight, 0);
    ExpectPixel(full, 4, 0, 3, topLeft, 0);
    ExpectPixel(full, 4, 3, 3, topRight, 0);
    ExpectPixel(full, 4, 1, 2, topLeft, 0);
    ExpectPixel(full, 4, 2, 1, bottomRight, 0);

    // Every uploaded level gave its CPU copy up, and nothing is pending.
    for (uint32_t level = 0; level < texture.mipmaps.count; ++level)
        EXPECT_EQ(texture.GetMipmap(level).data, nullptr) << "level " << level;
    // Uploading also emptied the list of levels waiting for upload.
    EXPECT_EQ(texture.changedLevels.count, 0u);
    EXPECT_FALSE(texture.dataChanged);
    EXPECT_FALSE(quad->verticesChanged);
    EXPECT_FALSE(quad->indicesChanged);

    // One pixel samples the 1 x 1 level: the mean of the four quadrants.
    std::vector<uint8_t> single = DrawInto(1, &texture, shader, quad.get());
    // The 1 x 1 level averages each channel of the four quadrants: for example, red is (255 + 0 +
    // 0 + 255) / 4 = 127.5. The tolerance of 3 allows for the rounding of that value.
    ExpectPixel(single, 1, 0, 0, {128, 128, 128, 255}, 3);

    // The shader is unbound before it is destroyed, so the renderer is not left holding it.
    Renderer::SetShader(nullptr);
    shader->Destroy();
}

TEST_F(TextureDrawTest, TheStockFullscreenQuadCoversTheTarget)
{
    // Derives uv from Position, so -1 maps to 0 and 1 to 1; the stock quad needs no texture
    // coordinates.
    const char* positionOnly =
        "attribute vec2 Position;\n"
        "varying vec2 uv;\n"
        "void main() { uv = Position * 0.5 + 0.5; gl_Position = vec4(Position, 0.0, 1.0); }\n";
    Texture2D texture(pngPath.c_str());
    // Nearest filtering gives each texel exactly a 2 x 2 block of the 8 x 8 target with no
    // blending, which is why the tolerance below is 0.
    texture.SetFilter(TextureFilter_Nearest);
    Shader* shader = new Shader(positionOnly, fragmentSource);
    std::vector<uint8_t> pixels = DrawInto(8, &texture, shader, VertexArrayLibrary::GetFullscreenQuadVA());
    for (int y = 0; y < 8; ++y)
    {
        for (int x = 0; x < 8; ++x)
        {
            // Rows 0 to 3 are the bottom half in GL's bottom-up order, so they take the bottom
            // quadrants.
            const Colour& expected = y < 4 ? (x < 4 ? bottomLeft : bottomRight) : (x < 4 ? topLeft : topRight);
            ExpectPixel(pixels, 8, x, y, expected, 0);
        }
    }
    Renderer::SetShader(nullptr);
    shader->Destroy();
}
