/*
 * Shows a game window, puts a model viewport into a positioned element of a GUI document, and
 * checks the pixels it draws there. Two GUI steps size the viewer from the element. Three swaps of
 * the render-command queues, with the viewer updated between them, fill the front queue, which is
 * run by hand. The element's draw handler then puts the viewer's image onto the window with the
 * GUI quad shader. A screenshot must show blue outside the element, the viewer's clear colour in a
 * corner and a brighter model in the middle. Clean-up frees libraries and GL objects, then moves
 * the context back to the hidden window before deleting the game window.
 */
#include "RendererEnvironment.h"
#include "Screenshot.h"

#include <BraxCore/Window.h>
#include <BraxEngine/GameWindow.h>
#include <BraxEngine/GarbageCollector.h>
#include <BraxEngine/MaterialLibrary.h>
#include <BraxEngine/ModelLibrary.h>
#include <BraxEngine/ModelViewport.h>
#include <BraxEngine/Renderer.h>
#include <BraxEngine/ShaderLibrary.h>
#include <BraxGUI/Element.h>
#include <BraxGUI/Server.h>

#include <braxgl/braxgl.h>

#include <glm/gtc/matrix_transform.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace BraxEngine;

namespace
{
    // The window's client size, also used for the GUI viewport, the GL viewport and the projection
    // below.
    const int width = 320;
    const int height = 240;

    // The sum of the three channels, from 0 to 765, so a lit pixel and a dark one compare by one
    // number.
    int Brightness(const Colour& c) { return c.red + c.green + c.blue; }
}

// The viewer in an element of a GUI document: the element's handler sizes it,
// the viewer renders the default model, and the handler draws the image into
// the element's box.
TEST(ModelViewerDisplayTest, DrawsTheDefaultModelIntoItsElement)
{
    ASSERT_TRUE(Renderer::started) << RendererStartupLog();
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(BRAX_DATA_DIR);
    // The shaders are loaded by absolute path, and the data folder stays current until the viewer
    // has been made.
    ShaderLibrary::LoadFromDirectory(BRAX_DATA_DIR "/engine/shaders/cg");

    // The context's hidden-window device context, made current again before the game window is
    // deleted.
    HDC hiddenWindowDC = Renderer::context->deviceContext;
    GameWindow* window = Renderer::CreateGameWindow();
    ASSERT_NE(window, nullptr);
    BraxCore::SetWindowClientSize(window->window, width, height);
    BraxCore::ShowWindow(window->window);
    ASSERT_TRUE(WaitUntilViewable(window->deviceContext.display, window->deviceContext.drawable));
    Renderer::SwapBuffers();

    {
        testing::internal::CaptureStdout();
        // The viewer reads its model and material from the data folder.
        ModelViewport viewer(nullptr);
        // Only the viewer's construction needs the data folder, so the earlier folder is restored
        // straight after.
        std::filesystem::current_path(previous);
        BraxGUI::Server server;
        server.SetViewportSize(width, height);
        ASSERT_TRUE(server.LoadFromXML("<div id='viewer' style='positioning: absolute; left: 60px; top: 40px; "
                                       "width: 200px; height: 150px; padding-left: 10px; padding-top: 10px;'/>"));
        BraxGUI::Element* element = server.GetElementByID("viewer");
        ASSERT_NE(element, nullptr);
        // The viewer's handler now receives the element's events, among them the size event and
        // the draw call below.
        element->eventHandlers.Append(&viewer.eventHandler);
        viewer.element = element;
        // Layout, then the size event it raised.
        server.Step(0.0);
        server.Step(0.0);
        std::string log = testing::internal::GetCapturedStdout();
        // The viewport gets the box less its padding: 200 - 10 = 190 wide and 150 - 10 = 140 high.
        EXPECT_EQ(viewer.viewport.GetWidth(), 190u) << log;
        EXPECT_EQ(viewer.viewport.GetHeight(), 140u) << log;
        ASSERT_NE(viewer.model, nullptr);

        // Two frames: the resize waits for the first swap.
        testing::internal::CaptureStdout();
        // Each frame swaps the renderer's command queues, lets the viewer's renderer see the swap,
        // and updates the viewer by a sixtieth of a second.
        for (int frame = 0; frame < 2; ++frame)
        {
            Renderer::SwapRCQueues();
            viewer.renderer.OnSwapRCQueues();
            viewer.eventHandler.Update(1.0 / 60.0);
        }
        // A last swap brings the commands of the second update to the front queue, which is run
        // here on this thread.
        Renderer::SwapRCQueues();
        viewer.renderer.OnSwapRCQueues();
        RenderCommandQueue* front = Renderer::GetFrontRCQueue();
        for (uint32_t i = 0; i < front->count; ++i)
            front->buffer[i]->Execute();
        // Resetting the back queue's count drops whatever it holds without running it.
        Renderer::GetBackRCQueue()->count = 0;

        // The frame draws to the window itself with plain state and a blue clear, so the element's
        // box stands out.
        Renderer::SetFramebuffer(nullptr);
        Renderer::SetViewport(0, 0, width, height);
        Renderer::DisableDepthTest();
        Renderer::DisableBlending();
        Renderer::SetFaceCulling(false, false);
        Renderer::SetClearColour(0.0f, 0.0f, 1.0f, 1.0f);
        Renderer::Clear(ClearFlag_Colour);
        Renderer::SetShader(ShaderLibrary::GetGUIQuadShader());
        // The projection puts the origin at the top left, with y running down from 0 to height, as
        // GUI coordinates do.
        Renderer::SetShaderParameter("Projection", glm::ortho(0.0f, float(width), float(height), 0.0f));
        viewer.eventHandler.OnDraw(element);
        log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(log, "");
        Renderer::SwapBuffers();
        glFinish();
        // The server handles every request before the screenshot reads the window.
        SyncDisplay(window->deviceContext.display);
        SaveScreenshot(window->deviceContext.drawable, "model-viewer");

        Colour outside = {}, corner = {}, centre = {};
        std::string error;
        // (20, 20) lies above and to the left of the element, whose box starts at (60, 40).
        ASSERT_TRUE(ScreenshotPixel(window->deviceContext.drawable, 20, 20, outside, error)) << error;
        // (63, 186) is near the bottom-left corner of the element's box, which spans x from 60 to
        // 260 and y from 40 to 190.
        ASSERT_TRUE(ScreenshotPixel(window->deviceContext.drawable, 63, 186, corner, error)) << error;
        // (160, 115) is the middle of that box: 60 + 200 / 2 and 40 + 150 / 2.
        ASSERT_TRUE(ScreenshotPixel(window->deviceContext.drawable, 160, 115, centre, error)) << error;
        // The window's blue outside the element, the viewer's dark grey clear
        // colour in its corner, and the lit model in its middle.
        EXPECT_GT(outside.blue, 250);
        EXPECT_NEAR(corner.red, 26, 3);
        EXPECT_NEAR(corner.blue, 26, 3);
        // The model must beat the clear colour by more than 60 in the channel sum.
        EXPECT_GT(Brightness(centre), Brightness(corner) + 60);

        // The viewer lets go of the element before the GUI deletes it.
        viewer.element = nullptr;
        server.DeleteElement(element, true);
        server.SwapRCBuffers();
        server.SwapRCBuffers();
    }
    // The libraries the viewer filled are released before the shader library. Two collection
    // passes and the renderer's collection then free GL objects while the game window's context is
    // still current.
    ModelLibrary::Shutdown();
    MaterialLibrary::Shutdown();
    ShaderLibrary::Shutdown();
    for (int pass = 0; pass < 2; ++pass)
    {
        GarbageCollector::CollectTextures();
        GarbageCollector::CollectVertexArrays();
        GarbageCollector::CollectShaders();
    }
    Renderer::CollectGarbage();
    braxglSetCurrentDC(hiddenWindowDC);
    BraxCore::DeleteDefaultWindow(window->window);
    delete window;
}
