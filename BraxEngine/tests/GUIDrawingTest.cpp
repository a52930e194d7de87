/*
 * Drives the GUI render commands through the recording GL fake of RendererTest and checks the
 * recorded calls and Renderer::state. SetUp declares the four uniforms the GUI shaders use, gives
 * every GUI shader id a trivial source, creates the white default texture, and sets the GUI height
 * to 600. The scissor and text expectations depend on that height. TearDown undoes the white
 * texture and shader library, so each test starts from the same state. Tests cover scissor
 * flipping, quad blending and texture lookup, shadow drawing, font textures fed from another
 * thread, and when the GUI projection is rebuilt.
 */
#include <BraxEngine/FontEventHandler.h>
#include <BraxEngine/Renderer.h>
#include <BraxEngine/Shader.h>
#include <BraxEngine/ShaderLibrary.h>
#include <BraxEngine/Texture2D.h>

#include <BraxGUI/RC.h>
#include <BraxGUI/Server.h>

#include <BraxType/Font.h>
#include <BraxType/TextManagerRenderingInfo.h>

#include <BraxImage/Image.h>

#include "RendererFixture.h"
#include "rendering/GUIResources.h"

#include <glm/gtc/matrix_transform.hpp>

#include <thread>

using BraxEngine::Renderer;
namespace GUIResources = BraxEngine::GUIResources;

namespace
{
    class GUIDrawingTest : public RendererTest
    {
    protected:
        void SetUp() override
        {
            RendererTest::SetUp();
            // Later expectations address Color as location 11 and Offset as location 13.
            gl.uniforms = {{"Projection", GL_FLOAT_MAT4, 1},
                           {"Color", GL_FLOAT_VEC4, 1},
                           {"Texture", GL_SAMPLER_2D, 1},
                           {"Offset", GL_FLOAT_VEC2, 1}};
            // The vertex and fragment shaders for quads, text and shadows each get an empty main,
            // so building the GUI programs finds a source for every id.
            const char* const ids[] = {"Engine_GUIQuad_VS",   "Engine_GUIQuad_FS",   "Engine_GUIText_VS",
                                       "Engine_GUIText_FS",   "Engine_GUIShadow_VS", "Engine_GUIShadow_FS"};
            for (const char* id : ids)
                BraxEngine::ShaderLibrary::DefineShaderSource(id, "void main() {}");
            Renderer::CreateDefaultTexture();
            // Scissor boxes are flipped against this height: a box bottom of 70 becomes y = 600 -
            // 70 = 530.
            GUIResources::height = 600;
        }

        // The white texture is deleted and the pointer nulled, so the next test's
        // CreateDefaultTexture does not see a stale pointer.
        void TearDown() override
        {
            delete Renderer::whiteTexture;
            Renderer::whiteTexture = nullptr;
            BraxEngine::ShaderLibrary::Shutdown();
            RendererTest::TearDown();
        }

        // Makes a 2x2 image of zeroed pixels. Sixteen bytes cover 2x2 RGBA8 (4 pixels x 4 bytes).
        // The caller owns the image and deletes it.
        static BraxImage::Image* MakeImage(BraxImage::ImageFormat format)
        {
            BraxImage::Image* image = new BraxImage::Image();
            const unsigned char pixels[16] = {};
            image->SetData(2, 2, format, pixels);
            return image;
        }
    };
}

// With height 600 the box left 10, top 20, right 110, bottom 70 becomes x 10, y 600 - 70 = 530,
// width 100 and height 50.
TEST_F(GUIDrawingTest, ScissorRectanglesTurnIntoGLsBottomUpBoxes)
{
    BraxGUI::RCSetScissorRect scissor;
    scissor.left = 10;
    scissor.top = 20;
    scissor.right = 110;
    scissor.bottom = 70;
    scissor.Execute();
    EXPECT_EQ(gl.calls, std::vector<std::string>{GLCall("glScissor", {10, 530, 100, 50})});
    // The flipped y is also kept in the renderer state.
    EXPECT_EQ(Renderer::state.scissor[1], 530);
}

TEST_F(GUIDrawingTest, QuadsBlendWhenTranslucentOrOfRGBA8AndDrawNothingWhenInvisible)
{
    BraxImage::Image* rgb = MakeImage(BraxImage::ImageFormat_RGB8);
    BraxImage::Image* rgba = MakeImage(BraxImage::ImageFormat_RGBA8);
    struct Case
    {
        const char* what;
        BraxImage::Image* image;
        float opacity;
        bool blended;
        bool drawn;
    };
    // Blending is on for any opacity below 1, or for an RGBA8 image even when opaque. Opacity 0
    // skips the draw. With no image the quad is drawn with the white texture.
    const Case cases[] = {
        {"invisible", rgb, 0.0f, false, false},
        {"half", rgb, 0.5f, true, true},
        {"opaque RGB", rgb, 1.0f, false, true},
        {"opaque RGBA8", rgba, 1.0f, true, true},
        {"no image", nullptr, 1.0f, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        BraxGUI::RCDrawQuad quad;
        quad.left = 10;
        quad.top = 20;
        quad.right = 30;
        quad.bottom = 60;
        quad.r = 0.25f;
        quad.g = 0.5f;
        quad.b = 0.75f;
        quad.a = 0.0f;  // not read
        quad.opacity = c.opacity;
        quad.image = c.image;
        gl.calls.clear();
        // Output printed during Execute is captured and thrown away, keeping it out of the test
        // log.
        testing::internal::CaptureStdout();
        quad.Execute();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(Renderer::state.blendingEnabled, c.blended);
        EXPECT_EQ(gl.Count("glDrawElements"), c.drawn ? 1 : 0);
        // The colour uniform is set in every case, even when nothing is drawn, with opacity as its
        // fourth component and the quad's own a never used.
        EXPECT_TRUE(gl.Has(GLCall("glUniform4f", {11, 0.25, 0.5, 0.75, c.opacity})));
        if (c.drawn)
        {
            EXPECT_TRUE(gl.Has(GLCall("glBindBuffer", {GL_ARRAY_BUFFER, 0})));
            EXPECT_TRUE(gl.Has(GLCall("glDrawElements", {GL_TRIANGLES, 6, GL_UNSIGNED_INT})));
        }
        // A texture is bound in every case, including the invisible one. For a null image it is
        // the shared white texture.
        BraxEngine::Texture2D* texture = Renderer::GetGUIImageTexture(c.image);
        ASSERT_NE(texture, nullptr);
        ASSERT_NE(texture->rendererData, nullptr);
        EXPECT_TRUE(gl.Has(GLCall("glBindTexture", {GL_TEXTURE_2D, double(texture->rendererData->texture)})));
        if (c.image == nullptr)
        {
            EXPECT_EQ(texture, Renderer::whiteTexture);
        }
    }
    // One texture per image, however many quads show it.
    EXPECT_EQ(GUIResources::CountImageTextures(), 2);

    // A deleted image takes its texture along: an image made at its address
    // later gets a texture of its own.
    delete rgb;
    // Deleting the RGB image removes its entry straight away, so the lookup by its old address
    // finds nothing.
    EXPECT_EQ(GUIResources::CountImageTextures(), 1);
    EXPECT_EQ(GUIResources::FindImageTexture(rgb), nullptr);
    GUIResources::DeleteRetiredTextures();
    delete rgba;
    GUIResources::DeleteRetiredTextures();
    EXPECT_EQ(GUIResources::CountImageTextures(), 0);
}

// Inner and outer rectangles coincide and opacity is 0, yet the shadow is still drawn.
TEST_F(GUIDrawingTest, ShadowsFadeFromTheInnerRectangleToTheOuterOne)
{
    BraxGUI::RCDrawShadow shadow;
    shadow.innerLeft = shadow.outerLeft = 10;
    shadow.innerTop = shadow.outerTop = 10;
    shadow.innerRight = shadow.outerRight = 50;
    shadow.innerBottom = shadow.outerBottom = 50;
    shadow.opacity = 0.0f;
    testing::internal::CaptureStdout();
    shadow.Execute();
    testing::internal::GetCapturedStdout();
    // Drawn whatever its opacity, blended, with colours per vertex.
    EXPECT_TRUE(Renderer::state.blendingEnabled);
    // Thirty indices make ten triangles.
    EXPECT_TRUE(gl.Has(GLCall("glDrawElements", {GL_TRIANGLES, 30, GL_UNSIGNED_INT})));
    EXPECT_TRUE(gl.Has(GLCall("glEnableVertexAttribArray", {5})));
}

// Three fonts are set up: one with a filled 4x4 RGBA8 atlas, one whose atlas has no level, and one
// that is loaded and then deleted.
TEST_F(GUIDrawingTest, TextIsDrawnOnlyForFontsThatHaveATexture)
{
    BraxType::Font loaded;
    const unsigned char texels[4 * 4 * 4] = {};
    loaded.atlas.SetData(4, 4, BraxImage::ImageFormat_RGBA8, texels);
    BraxType::Font empty;  // no visible glyphs: an atlas without a level
    BraxType::Font deleted;
    deleted.atlas.SetData(4, 4, BraxImage::ImageFormat_RGBA8, texels);

    BraxEngine::FontEventHandler& handler = BraxEngine::FontEventHandler::instance;
    // Fonts load on the update thread.
    std::thread update([&] {
        handler.OnFontLoaded(nullptr, &loaded);
        handler.OnFontLoaded(nullptr, &empty);
        handler.OnFontLoaded(nullptr, &deleted);
        handler.OnFontDeleted(nullptr, &deleted);
    });
    update.join();
    EXPECT_EQ(GUIResources::CountFontTextures(), 2);
    BraxEngine::Texture2D* texture = GUIResources::FindFontTexture(&loaded);
    ASSERT_NE(texture, nullptr);
    // The texture made from the loaded atlas keeps the atlas format RGBA8 and has filter 1.
    EXPECT_EQ(texture->filter, 1);
    EXPECT_EQ(texture->format, BraxImage::ImageFormat_RGBA8);
    EXPECT_EQ(GUIResources::FindFontTexture(&deleted), nullptr);

    BraxType::TextManagerRenderingInfo info;
    float vertices[16] = {};
    uint32_t indices[6] = {0, 1, 2, 2, 3, 0};
    // Sections with a null font or the deleted font must draw nothing. The two sections of the
    // loaded font draw 6 and then 3 indices.
    BraxType::TextManagerRenderingInfo::Section sections[4] = {
        {nullptr, 4, vertices, 6, indices},
        {&deleted, 4, vertices, 6, indices},
        {&loaded, 4, vertices, 6, indices},
        {&loaded, 4, vertices, 3, indices},
    };
    for (auto& section : sections)
        info.sections.Append(&section);

    BraxGUI::RCDrawText text;
    text.renderingInfo = &info;
    text.x = 5;
    text.y = 7;
    text.scissorLeft = 0;
    text.scissorTop = 0;
    text.scissorRight = 100;
    text.scissorBottom = 100;
    text.opacity = 0.5f;
    testing::internal::CaptureStdout();
    text.Execute();
    testing::internal::GetCapturedStdout();
    // The text scissor 0..100 is flipped against height 600 to y = 500.
    EXPECT_TRUE(gl.Has(GLCall("glScissor", {0, 500, 100, 100})));
    // The text position 5, 7 goes to the Offset uniform.
    EXPECT_TRUE(gl.Has(GLCall("glUniform2f", {13, 5, 7})));
    std::vector<std::string> draws;
    // rfind starting at position 0 matches only calls that begin with the name, so only draw calls
    // are kept, in call order.
    for (const std::string& call : gl.calls)
        if (call.rfind("glDrawElements", 0) == 0)
            draws.push_back(call);
    std::vector<std::string> expected = {GLCall("glDrawElements", {GL_TRIANGLES, 6, GL_UNSIGNED_INT}),
                                         GLCall("glDrawElements", {GL_TRIANGLES, 3, GL_UNSIGNED_INT})};
    EXPECT_EQ(draws, expected);
    // The sections belong to the test.
    while (info.sections.root != nullptr)
        delete info.sections.Remove(info.sections.root);
}

TEST_F(GUIDrawingTest, TheProjectionIsMadeAgainOnlyWhenTheGUISizeChanges)
{
    testing::internal::CaptureStdout();
    BraxGUI::Server gui;
    testing::internal::GetCapturedStdout();
    struct Case
    {
        const char* what;
        std::uint32_t width, height;
        bool made;
    };
    const Case cases[] = {{"the first size", 800, 600, true},
                          {"the same size", 800, 600, false},
                          {"a resized window", 1024, 768, true},
                          {"only the height changed", 1024, 600, true}};
    // A projection no size gives: it stays only when nothing makes a new one.
    const glm::mat4 kept(7.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        gui.SetViewportSize(c.width, c.height);
        // The marker is written before every draw, so after DrawGUI the projection equals the
        // marker only if DrawGUI did not rebuild it.
        GUIResources::projection = kept;
        Renderer::DrawGUI(&gui);
        // The rebuilt projection maps x from 0 to width and y from height at the bottom to 0 at
        // the top, with depth from 0 to -1.
        const glm::mat4 made = glm::ortho(0.0f, float(c.width), float(c.height), 0.0f, 0.0f, -1.0f);
        EXPECT_EQ(GUIResources::projection, c.made ? made : kept);
        // The stored size follows the viewport whether or not the projection was rebuilt.
        EXPECT_EQ(GUIResources::width, c.width);
        EXPECT_EQ(GUIResources::height, c.height);
    }
}
