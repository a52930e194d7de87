// GoogleTest before Xlib, whose macros (None, Bool) would break its templates.
#include <gtest/gtest.h>

#include <BraxEngine/FontEventHandler.h>
#include <BraxEngine/Renderer.h>
#include <BraxEngine/ShaderLibrary.h>

#include <BraxGUI/Server.h>

#include <BraxType/FontServer.h>

#include <BraxCore/Window.h>

#include <braxgl/braxgl.h>

#include "../TemporaryWorkingFolder.h"
#include "../TestPNG.h"
#include "ExpectShownColours.h"
#include "Screenshot.h"

#include <string>

using BraxEngine::Renderer;

// A GUI document drawn by the engine's GUI renderer into the game window: a
// coloured box, an image and a line of text, read back from GL and from the
// screen.

namespace
{
    const int width = 200;
    const int height = 100;

    // GL's pixel at a window position from the top left.
    Colour ReadPixel(int x, int y)
    {
        unsigned char pixel[4] = {};
        glReadPixels(x, height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        return {pixel[0], pixel[1], pixel[2]};
    }

    // Pixels of the rectangle brighter than half grey in every channel.
    int CountWhite(int left, int top, int right, int bottom)
    {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
            {
                Colour c = ReadPixel(x, y);
                if (c.red > 128 && c.green > 128 && c.blue > 128)
                    ++count;
            }
        return count;
    }
}

TEST(GUIDisplayTest, DrawsBoxesImagesAndTextOfAGUIDocument)
{
    const std::string buildFolder = std::filesystem::current_path().string();
    TemporaryWorkingFolder folder;
    // A picture of the size of its element: blue in the top half, yellow below.
    std::vector<uint8_t> rows;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            rows.insert(rows.end(), {uint8_t(y < 20 ? 0 : 255), uint8_t(y < 20 ? 0 : 255), uint8_t(y < 20 ? 255 : 0), 255});
    ASSERT_TRUE(WriteTestPNG(folder.path + "/picture.png", 40, 40, rows));

    ASSERT_TRUE(BraxEngine::ShaderLibrary::LoadFromDirectory(BRAX_DATA_DIR "/engine/shaders/cg"));

    HDC hiddenWindowDC = Renderer::context->deviceContext;
    BraxEngine::GameWindow* window = Renderer::CreateGameWindow();
    ASSERT_NE(window, nullptr);
    BraxCore::SetWindowClientSize(window->window, width, height);
    BraxCore::ShowWindow(window->window);
    ASSERT_TRUE(WaitUntilViewable(window->deviceContext.display, window->deviceContext.drawable));
    Renderer::SwapBuffers();

    {
        // Only the DejaVu files the project installs: never the machine's other fonts.
        BraxType::FontServer fonts("gui-display-fonts.cache");
        fonts.cache.LoadDirectory("/usr/share/fonts/truetype/dejavu");
        fonts.eventHandlers.Append(&BraxEngine::FontEventHandler::instance);
        BraxGUI::Server gui(&fonts);
        gui.SetViewportSize(width, height);
        std::string markup =
            "<div id='box' style='positioning: absolute; left: 10px; top: 10px; width: 40px; height: 30px; "
            "background-color: #f00;' />"
            "<div id='picture' style='positioning: absolute; left: 10px; top: 50px; width: 40px; height: 40px; "
            "background-image: " + folder.path + "/picture.png;' />"
            "<div id='text' style='positioning: absolute; left: 60px; top: 10px; width: 130px; height: 80px; "
            "font-size: 48px; text-color: #fff;'>WM</div>";
        ASSERT_TRUE(gui.LoadFromXML(markup.c_str()));

        // Two frames, as the game runs them: the first lays the document out.
        for (int frame = 0; frame < 2; ++frame)
        {
            gui.HandleEvents();
            gui.Step(0.0);
            gui.SwapRCBuffers();
            Renderer::SetClearColour(0, 0, 0, 1);
            Renderer::Clear(BraxEngine::ClearFlag_Colour | BraxEngine::ClearFlag_Depth);
            Renderer::DrawGUI(&gui);
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

        struct Case
        {
            const char* what;
            int x, y;
            int red, green, blue;
        };
        const Case cases[] = {
            {"box", 30, 25, 255, 0, 0},
            {"background", 5, 5, 0, 0, 0},
            {"picture's top", 30, 55, 0, 0, 255},
            {"picture's bottom", 30, 85, 255, 255, 0},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.what);
            Colour drawn = ReadPixel(c.x, c.y);
            EXPECT_NEAR(drawn.red, c.red, 2);
            EXPECT_NEAR(drawn.green, c.green, 2);
            EXPECT_NEAR(drawn.blue, c.blue, 2);
        }
        // The glyphs cover part of the text's box, in its colour.
        int text = CountWhite(60, 10, 190, 90);
        EXPECT_GT(text, 200);
        EXPECT_LT(text, 130 * 80 / 2);

        Renderer::SwapBuffers();
        glFinish();
        SyncDisplay(window->deviceContext.display);
        ExpectShownColours(window->deviceContext.drawable, cases, 2);
        SaveScreenshot(window->deviceContext.drawable, (buildFolder + "/gui-document").c_str());
        // The fonts go with their server; their textures go at the next GUI drawing.
    }
    BraxEngine::ShaderLibrary::Shutdown();
    Renderer::CollectGarbage();
    braxglSetCurrentDC(hiddenWindowDC);
    BraxCore::DeleteDefaultWindow(window->window);
    delete window;
}
