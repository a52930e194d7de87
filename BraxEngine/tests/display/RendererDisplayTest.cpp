// GoogleTest before Xlib, whose macros (None, Bool) would break its templates.
#include <gtest/gtest.h>

#include <BraxEngine/Renderer.h>
#include <BraxEngine/Shader.h>
#include <BraxEngine/Texture2D.h>
#include <BraxEngine/VertexArray.h>
#include <BraxEngine/VertexFormat.h>

#include <BraxCore/Window.h>

#include <braxgl/braxgl.h>

#include "RendererEnvironment.h"
#include "ExpectShownColours.h"
#include "Screenshot.h"

#include <glm/gtc/matrix_transform.hpp>

#include <string>

using BraxEngine::Renderer;

// The renderer on Mesa under the test's own X server: its start-up, the game
// window, GLSL through the shader runtime, and a textured quad drawn from a
// render command, read back from GL and from the screen.

namespace
{
    const char* const vertexSource =
        "uniform mat4 Transform;\n"
        "attribute vec2 Position;\n"
        "attribute vec2 TexCoord;\n"
        "varying vec2 uv;\n"
        "void main()\n"
        "{\n"
        "    uv = TexCoord;\n"
        "    gl_Position = Transform * vec4(Position, 0.0, 1.0);\n"
        "}\n";

    const char* const fragmentSource =
        "uniform sampler2D Diffuse;\n"
        "uniform vec4 Colour;\n"
        "varying vec2 uv;\n"
        "void main()\n"
        "{\n"
        "    gl_FragColor = texture2D(Diffuse, uv) * Colour;\n"
        "}\n";

    // The texture's four texels, top row first as an image holds them.
    const unsigned char texels[16] = {
        255, 0,   0,   255, /**/ 0,   255, 0,   255,  // red, green
        0,   0,   255, 255, /**/ 255, 255, 255, 255,  // blue, white
    };

    struct DrawQuad : BraxEngine::RenderCommand
    {
        BraxEngine::Shader* shader = nullptr;
        BraxEngine::Texture2D* texture = nullptr;
        BraxEngine::VertexArray* quad = nullptr;

        void Execute() override
        {
            // A flat quad needs no depth test, whatever depth function an earlier suite left.
            Renderer::DisableDepthTest();
            Renderer::SetShader(this->shader);
            Renderer::SetShaderParameter("Transform", glm::ortho(0.0f, 1.0f, 0.0f, 1.0f));
            // Blue at half strength shows the colour arrived.
            Renderer::SetShaderParameter("Colour", glm::vec4(1.0f, 1.0f, 0.5f, 1.0f));
            Renderer::SetShaderParameter("Diffuse", this->texture);
            Renderer::Draw(this->quad);
        }
    };

    std::string Captured(void (*action)(void*), void* argument)
    {
        testing::internal::CaptureStdout();
        action(argument);
        return testing::internal::GetCapturedStdout();
    }
}

TEST(RendererDisplayTest, DrawsATexturedQuadFromARenderCommandIntoTheGameWindow)
{
    const std::string& startup = RendererStartupLog();
    ASSERT_TRUE(Renderer::started) << startup;
    // The context was made on its hidden window; it goes back there before the game window goes.
    HDC hiddenWindowDC = Renderer::context->deviceContext;
    BraxEngine::GameWindow* window = Renderer::CreateGameWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(startup.rfind("OpenGL Version:  ", 0), 0u) << startup;
    EXPECT_NE(startup.find("\nOpenGL Vendor:   "), std::string::npos);
    EXPECT_NE(startup.find("\nInitialising Cg\n    Vertex Shader Profile:   glslv\n"
                           "    Fragment Shader Profile: glslf\n"),
              std::string::npos)
        << startup;
    EXPECT_NE(Renderer::whiteTexture, nullptr);
    // A second start-up creates nothing.
    BraxGLcontext* context = Renderer::context;
    EXPECT_TRUE(Renderer::Startup());
    EXPECT_EQ(Renderer::context, context);

    const int size = 64;
    BraxCore::SetWindowClientSize(window->window, size, size);
    BraxCore::ShowWindow(window->window);
    ASSERT_TRUE(WaitUntilViewable(window->deviceContext.display, window->deviceContext.drawable));
    // The drawable takes the window's new size at the next swap, as after any
    // resize: the frame before this one.
    Renderer::SwapBuffers();

    // A broken pair: the driver's listing and the numbered source reach the log.
    BraxEngine::Shader* broken = new BraxEngine::Shader("void main()\n\n{ undeclared = 1.0; }\n", "");
    std::string listing = Captured([](void* shader) { Renderer::SetShader(static_cast<BraxEngine::Shader*>(shader)); },
                                   broken);
    EXPECT_NE(listing.find("undeclared"), std::string::npos) << listing;
    EXPECT_NE(listing.find("1:void main()\n2:{ undeclared = 1.0; }\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("Error creating shader. All domains failed to compile."), std::string::npos);
    EXPECT_EQ(Renderer::state.currentShader, nullptr);

    DrawQuad command;
    command.shader = new BraxEngine::Shader(vertexSource, fragmentSource);
    command.texture = new BraxEngine::Texture2D(2, 2, BraxImage::ImageFormat_RGBA8, texels);
    command.texture->SetFilter(BraxEngine::TextureFilter_Nearest);
    command.quad = new BraxEngine::VertexArray(0, BraxEngine::VertexFormat::P2T2);
    const float vertices[] = {0, 0, 0, 0, /**/ 1, 0, 1, 0, /**/ 1, 1, 1, 1, /**/ 0, 1, 0, 1};
    const uint32_t indices[] = {0, 1, 2, 0, 2, 3};
    command.quad->SetVertexData(4, vertices);
    command.quad->SetIndexData(6, indices);

    // Recorded in one frame, drawn in the next.
    Renderer::GetBackRCQueue()->PushBack(&command);
    Renderer::SwapRCQueues();
    Renderer::SetViewport(0, 0, size, size);
    Renderer::SetClearColour(0, 0, 0, 1);
    Renderer::Clear(BraxEngine::ClearFlag_Colour | BraxEngine::ClearFlag_Depth);
    testing::internal::CaptureStdout();
    BraxEngine::RenderCommandQueue* front = Renderer::GetFrontRCQueue();
    for (uint32_t i = 0; i < front->count; ++i)
        front->buffer[i]->Execute();
    std::string drawing = testing::internal::GetCapturedStdout();
    EXPECT_EQ(drawing, "");
    EXPECT_EQ(Renderer::state.currentShader, command.shader);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    struct Case
    {
        const char* what;
        int x, y;  // window pixels, from the top left
        int red, green, blue;
    };
    const Case cases[] = {
        {"top left", 16, 16, 255, 0, 0},
        {"top right", 48, 16, 0, 255, 0},
        {"bottom left", 16, 48, 0, 0, 128},
        {"bottom right", 48, 48, 255, 255, 128},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        unsigned char pixel[4] = {};
        glReadPixels(c.x, size - 1 - c.y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        EXPECT_NEAR(pixel[0], c.red, 1);
        EXPECT_NEAR(pixel[1], c.green, 1);
        EXPECT_NEAR(pixel[2], c.blue, 1);
    }

    Renderer::SwapBuffers();
    glFinish();
    SyncDisplay(window->deviceContext.display);
    ExpectShownColours(window->deviceContext.drawable, cases, 1);
    SaveScreenshot(window->deviceContext.drawable, "renderer-quad");

    // Every GL object goes on the main thread, at the next collection.
    broken->Destroy();
    command.shader->Destroy();
    delete command.texture;
    delete command.quad;
    Renderer::CollectGarbage();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    braxglSetCurrentDC(hiddenWindowDC);
    EXPECT_EQ(Renderer::context->deviceContext, hiddenWindowDC);
    BraxCore::DeleteDefaultWindow(window->window);
    delete window;
}
