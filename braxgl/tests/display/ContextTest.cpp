// GoogleTest before Xlib, whose macros (None, Bool) would break its templates.
#include <gtest/gtest.h>

#include <braxgl/Driver.h>
#include <braxgl/braxgl.h>

#include <BraxCore/Window.h>

#include "ContextList.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

// The library's context on Mesa under the test's own X server, drawing into a
// window of the engine's window layer.

namespace
{
    struct Colour
    {
        int red, green, blue;
    };

    uint32_t BigEndian(const std::vector<unsigned char>& data, size_t offset)
    {
        return uint32_t(data[offset]) << 24 | uint32_t(data[offset + 1]) << 16 | uint32_t(data[offset + 2]) << 8 |
               uint32_t(data[offset + 3]);
    }

    int Channel(uint32_t pixel, uint32_t mask)
    {
        if (mask == 0)
            return 0;
        while ((mask & 1) == 0)
        {
            mask >>= 1;
            pixel >>= 1;
        }
        return static_cast<int>((pixel & mask) * 255 / mask);
    }

    // The colour of one pixel of the window as the X server shows it, read
    // from a screenshot that xwd takes of the window.
    bool ScreenshotPixel(unsigned long window, int x, int y, Colour& colour, std::string& error)
    {
        char path[] = "/tmp/braxgl-screenshot-XXXXXX";
        int file = mkstemp(path);
        if (file < 0)
            return error = "no temporary file", false;
        close(file);
        std::string command = "xwd -silent -id " + std::to_string(window) + " -out " + path;
        bool taken = std::system(command.c_str()) == 0;
        std::ifstream stream(path, std::ios::binary);
        std::vector<unsigned char> data((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        std::remove(path);
        if (!taken || data.size() < 100)
            return error = "xwd took no screenshot", false;
        // The XWD header: 25 big-endian 32-bit fields, then the window name,
        // then the colour table of 12-byte entries, then the pixels.
        uint32_t headerSize = BigEndian(data, 0);
        uint32_t width = BigEndian(data, 16);
        uint32_t height = BigEndian(data, 20);
        uint32_t byteOrder = BigEndian(data, 28);
        uint32_t bitsPerPixel = BigEndian(data, 44);
        uint32_t bytesPerLine = BigEndian(data, 48);
        uint32_t masks[3] = {BigEndian(data, 56), BigEndian(data, 60), BigEndian(data, 64)};
        uint32_t colours = BigEndian(data, 76);
        if (bitsPerPixel != 32 || x >= static_cast<int>(width) || y >= static_cast<int>(height))
            return error = "unexpected screenshot layout", false;
        size_t offset = headerSize + colours * 12 + y * bytesPerLine + x * 4;
        if (offset + 4 > data.size())
            return error = "screenshot too short", false;
        uint32_t pixel = 0;
        for (int i = 0; i < 4; ++i)
        {
            int shift = byteOrder == 0 ? 8 * i : 8 * (3 - i);  // 0: least significant byte first
            pixel |= uint32_t(data[offset + i]) << shift;
        }
        colour = {Channel(pixel, masks[0]), Channel(pixel, masks[1]), Channel(pixel, masks[2])};
        return true;
    }

    bool WaitUntilViewable(Display* display, unsigned long window)
    {
        for (int attempt = 0; attempt < 200; ++attempt)
        {
            XWindowAttributes attributes = {};
            XSync(display, False);
            if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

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
