// GoogleTest before Xlib, whose macros (None, Bool) would break its templates.
#include <gtest/gtest.h>

#include <braxgl/Driver.h>
#include <braxgl/braxgl.h>

#include <BraxCore/Window.h>

#include "ContextList.h"
#include "Screenshot.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>

// The library's context on Mesa under the test's own X server, drawing into a
// window of the engine's window layer.

namespace
{
    // A visual of the screen's depth other than the given one; 0 when there is none.
    unsigned long OtherVisual(Display* display, int screen, unsigned long visual)
    {
        XVisualInfo pattern = {};
        pattern.screen = screen;
        pattern.depth = DefaultDepth(display, screen);
        int count = 0;
        XVisualInfo* visuals = XGetVisualInfo(display, VisualScreenMask | VisualDepthMask, &pattern, &count);
        unsigned long other = 0;
        for (int i = 0; i < count && other == 0; ++i)
            if (visuals[i].visualid != visual)
                other = visuals[i].visualid;
        if (visuals != nullptr)
            XFree(visuals);
        return other;
    }

    std::string LastErrorMessage()
    {
        BraxGLerror* error = braxglGetLastError();
        return error != nullptr ? error->message : "no error";
    }

    // The engine's part: the game window and the context made current on it.
    class GameWindow : public ::testing::Test
    {
    protected:
        BraxCore::WindowHandle window = nullptr;
        BraxCore::WindowNativeHandles handles;
        BraxGLdeviceContext deviceContext = {};

        void SetUp() override
        {
            window = BraxCore::CreateDefaultWindow();
            ASSERT_NE(window, nullptr);
            BraxCore::SetWindowProperty(window, BraxCore::WindowProperty_DeleteHandle, window);
            BraxCore::SetWindowClientSize(window, 64, 48);
        }

        void TearDown() override
        {
            braxglShutdown();
            BraxCore::DeleteDefaultWindow(window);
        }

        // The window takes the visual of the context's pixel format where its own differs.
        void AttachWindow()
        {
            ASSERT_TRUE(BraxCore::GetWindowNativeHandles(window, handles));
            unsigned long visual = braxglGetVisualId();
            ASSERT_NE(visual, 0u);
            if (visual != handles.visualId)
            {
                ASSERT_TRUE(BraxCore::AdoptWindowVisual(window, visual));
                ASSERT_TRUE(BraxCore::GetWindowNativeHandles(window, handles));
            }
            deviceContext = {handles.display, handles.window};
            braxglSetCurrentDC(&deviceContext);
        }
    };
}

TEST_F(GameWindow, ClearsTheWindowToAColourThatReachesTheScreen)
{
    const int32_t attributes[] = {1, 2, 2, 0, 0, 0};
    BraxGLcontext* context = braxglStartup(attributes);
    ASSERT_NE(context, nullptr) << LastErrorMessage();
    // Mesa offers context creation with attributes, so the context was made that way.
    EXPECT_EQ(BraxGL_WGL_ARB_create_context, 1);
    EXPECT_EQ(braxglIsVersionSupported(2, 0), 1);

    // A window made with another visual than the pixel format's refuses the context...
    ASSERT_TRUE(BraxCore::GetWindowNativeHandles(window, handles));
    Display* display = static_cast<Display*>(handles.display);
    unsigned long otherVisual = OtherVisual(display, handles.screen, braxglGetVisualId());
    ASSERT_NE(otherVisual, 0u);
    ASSERT_TRUE(BraxCore::AdoptWindowVisual(window, otherVisual));
    ASSERT_TRUE(BraxCore::GetWindowNativeHandles(window, handles));
    BraxGLdeviceContext mismatched = {handles.display, handles.window};
    HDC hidden = context->deviceContext;
    braxglSetCurrentDC(&mismatched);
    EXPECT_EQ(context->deviceContext, hidden);

    // ...until it adopts that visual.
    BraxCore::ShowWindow(window);
    AttachWindow();
    ASSERT_TRUE(WaitUntilViewable(display, handles.window));
    EXPECT_EQ(context->deviceContext, &deviceContext);

    glViewport(0, 0, 64, 48);
    glClearColor(0.2f, 0.6f, 0.8f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_NEAR(pixel[0], 51, 1);
    EXPECT_NEAR(pixel[1], 153, 1);
    EXPECT_NEAR(pixel[2], 204, 1);
    braxglSwapBuffers();
    glFinish();
    EXPECT_EQ(glGetError(), 0u);

    // The swap put it on the screen.
    XSync(display, False);
    Colour shown = {};
    std::string error;
    ASSERT_TRUE(ScreenshotPixel(handles.window, 32, 24, shown, error)) << error;
    EXPECT_NEAR(shown.red, 51, 1);
    EXPECT_NEAR(shown.green, 153, 1);
    EXPECT_NEAR(shown.blue, 204, 1);
}

TEST_F(GameWindow, StartsAgainAfterShutdownAndRefusesVersionsTheDriverLacks)
{
    const int32_t tooHigh[] = {1, 9, 2, 9, 0, 0};
    EXPECT_EQ(braxglStartup(tooHigh), nullptr);
    EXPECT_EQ(LastErrorMessage().rfind("Can not create OpenGL context. Requesting OpenGL version 9.9, but only "
                                       "support version ", 0),
              0u);
    EXPECT_EQ(braxglCurrentContext, nullptr);

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        BraxGLcontext* context = braxglStartup(nullptr);
        ASSERT_NE(context, nullptr) << LastErrorMessage();
        unsigned major = 0;
        unsigned minor = 0;
        braxglGetOpenGLVersion(&major, &minor);
        // Without a request the context gets the driver's own version.
        EXPECT_EQ(context->majorVersion, major);
        EXPECT_EQ(context->minorVersion, minor);
        AttachWindow();
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glFinish();
        EXPECT_EQ(glGetError(), 0u);
        braxglShutdown();
    }
}

TEST_F(GameWindow, TrapsTheXErrorsOfContextCalls)
{
    const int32_t attributes[] = {1, 2, 2, 0, 0, 0};
    BraxGLcontext* context = braxglStartup(attributes);
    ASSERT_NE(context, nullptr) << LastErrorMessage();
    AttachWindow();

    // A version no driver makes is an X error of context creation: the call fails, the process goes on.
    ASSERT_NE(wglCreateContextAttribsARB, nullptr);
    const int impossible[] = {0x2091, 99, 0x2092, 0, 0x2094, 0, 0};
    EXPECT_EQ(wglCreateContextAttribsARB(context->deviceContext, nullptr, impossible), nullptr);

    // A window that does not exist: the context stays on the one it had.
    BraxGLdeviceContext gone = {handles.display, 0x7ffff0};
    braxglSetCurrentDC(&gone);
    EXPECT_EQ(context->deviceContext, &deviceContext);
    EXPECT_EQ(braxglGetDriver()->getCurrentContext(), context->renderingContext);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[1], 255);
    EXPECT_EQ(glGetError(), 0u);
}
