/*
 * Drives braxglStartup and braxglShutdown against FakeDriver, which records each window-system
 * call as a string, counts live windows and contexts, and can be told to fail single steps. The
 * fixture drains pending errors before each test. After shutting down, it requires that no window,
 * context or hidden window survives. The tests cover how startup attributes become the extended
 * context request, the call sequence for the hidden window and its contexts, and the single error
 * left by each failure. They also cover refusal of a second startup, attaching a window's device
 * context, and the emulated debug output of debug contexts.
 */
#include <braxgl/braxgl.h>

#include "ContextList.h"
#include "ContextRecord.h"
#include "DebugOutput.h"
#include "DebugWrappers.h"
#include "FakeDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    // The two extension names the fake driver must advertise for startup to take the extended
    // context path; tests that leave them out keep the basic context.
    const char* const createContextExtensions = "WGL_ARB_create_context WGL_ARB_create_context_profile";

    class Startup : public ::testing::Test
    {
    protected:
        FakeDriver driver;

        void SetUp() override
        {
            driver.version = "4.6.0 Fake";
            // braxglGetLastError hands out one pending error per call. Calling it until it returns
            // nullptr keeps errors left by earlier tests away from ExpectLastError.
            while (braxglGetLastError() != nullptr)
            {
            }
        }

        void TearDown() override
        {
            braxglShutdown();
            // Nothing the window system made outlives the library's context.
            EXPECT_EQ(driver.windowsAlive, 0);
            EXPECT_EQ(driver.contextsAlive, 0);
            EXPECT_EQ(braxglDummyWindowCount, 0u);
        }

        // Takes the next pending error and checks its function name, its message and code 1. The
        // error is consumed, so the next call sees the following error, if there is one.
        void ExpectLastError(const char* functionName, const std::string& message)
        {
            BraxGLerror* error = braxglGetLastError();
            ASSERT_NE(error, nullptr);
            EXPECT_STREQ(error->functionName, functionName);
            EXPECT_EQ(error->message, message);
            EXPECT_EQ(error->code, 1);
        }
    };
}

TEST_F(Startup, ReadsTheAttributesAndSendsTheMatchingExtendedContextRequest)
{
    // Attributes are key and value pairs. The cases show key 1 setting the major version, 2 the
    // minor, 3 single buffering, 4 debug, 5 forward compatibility, 6 the ES2 profile and 7 the
    // debug output mode.
    struct Case
    {
        const char* name;
        std::vector<int32_t> attributes;  // without the ending pair
        unsigned major, minor;
        bool singleBuffer, debug, forwardCompatible, es2;
        int debugOutputMode;
        std::vector<int> sent;  // to wglCreateContextAttribsARB
    };
    // In "forward compatible drops ES2", the pair (5, 1) wins over (6, 1): es2Profile ends false,
    // and the request carries 0x9126 with 1 instead of the 4 sent for ES2 alone. Forward
    // compatible 3.1 and below 3 send no 0x9126 pair. In the last case the later (1, 3) overrides
    // (1, 4), while (0, 5) and (9, 9) are ignored, and the minor version defaults to 0.
    const Case cases[] = {
        {"the engine's", {1, 2, 2, 0}, 2, 0, false, false, false, false, 0,
         {0x2091, 2, 0x2092, 0, 0x2094, 0, 0}},
        {"none: the driver's version", {}, 4, 6, false, false, false, false, 0,
         {0x2091, 4, 0x2092, 6, 0x2094, 0, 0x9126, 2, 0}},
        {"ES2 alone", {6, 1}, 2, 0, false, false, false, true, 0, {0x2091, 2, 0x2092, 0, 0x2094, 0, 0x9126, 4, 0}},
        {"forward compatible drops ES2", {1, 3, 2, 2, 5, 1, 6, 1}, 3, 2, false, false, true, false, 0,
         {0x2091, 3, 0x2092, 2, 0x2094, 2, 0x9126, 1, 0}},
        {"forward compatible 3.1", {1, 3, 2, 1, 5, 1}, 3, 1, false, false, true, false, 0,
         {0x2091, 3, 0x2092, 1, 0x2094, 2, 0}},
        {"3.2 compatibility", {1, 3, 2, 2}, 3, 2, false, false, false, false, 0,
         {0x2091, 3, 0x2092, 2, 0x2094, 0, 0x9126, 2, 0}},
        {"forward compatible below 3", {1, 2, 2, 1, 5, 1, 4, 1}, 2, 1, false, true, true, false, 0,
         {0x2091, 2, 0x2092, 1, 0x2094, 1, 0}},
        {"later pairs win, unknown and (0, x) pairs are skipped", {1, 4, 0, 5, 9, 9, 3, 1, 7, 2, 1, 3, 4, 0}, 3, 0,
         true, false, false, false, 2, {0x2091, 3, 0x2092, 0, 0x2094, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeDriver fake;
        fake.version = "4.6.0 Fake";
        // Each case uses its own fake, which also advertises the ES2 profile extension so that ES2
        // requests can succeed.
        fake.wglExtensions = std::string(createContextExtensions) + " WGL_EXT_create_context_es2_profile";
        std::vector<int32_t> attributes = c.attributes;
        // The library reads pairs up to a (0, 0) pair, appended here. A case with no attributes
        // passes nullptr instead, which takes the driver's version, 4.6 here.
        attributes.insert(attributes.end(), {0, 0});
        BraxGLcontext* context = braxglStartup(c.attributes.empty() ? nullptr : attributes.data());
        ASSERT_NE(context, nullptr) << braxglGetLastError()->message;
        EXPECT_EQ(context->majorVersion, c.major);
        EXPECT_EQ(context->minorVersion, c.minor);
        EXPECT_EQ(context->singleBuffer, c.singleBuffer);
        EXPECT_EQ(context->debug, c.debug);
        EXPECT_EQ(context->forwardCompatible, c.forwardCompatible);
        EXPECT_EQ(context->es2Profile, c.es2);
        EXPECT_EQ(context->debugOutputMode, c.debugOutputMode);
        EXPECT_EQ(fake.contextAttributes, c.sent);
        // Shutting down inside the loop keeps the next case's startup from being refused as a
        // second one.
        braxglShutdown();
    }
}

TEST_F(Startup, CreatesTheContextOnAHiddenWindowAndReplacesItByAnExtendedOne)
{
    driver.wglExtensions = createContextExtensions;
    const int32_t attributes[] = {1, 2, 2, 0, 0, 0};
    BraxGLcontext* context = braxglStartup(attributes);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(braxglGetLastError(), nullptr);
    // The basic context must be current on the hidden window before the extended one is created.
    // The basic one is deleted only after the extended one is current.
    EXPECT_EQ(driver.windowCalls, (std::vector<std::string>{
                                      "loadLibrary", "registerWindowClass", "createWindow 0x2001",
                                      "choosePixelFormat on 0x2001 flags 37 colour 32 depth 24 stencil 8",
                                      "setPixelFormat 7 on 0x2001", "createContext on 0x2001",
                                      "makeCurrent 0x3001 on 0x2001", "createContextAttribs on 0x2001",
                                      "makeCurrent 0x4000 on 0x2001", "deleteContext 0x3001"}));
    // Of the fake's handles, 0x3001 is the basic context and 0x4000 the extended one that replaced
    // it.
    EXPECT_EQ(context->renderingContext, reinterpret_cast<HGLRC>(0x4000));
    EXPECT_EQ(context->dummyWindow, reinterpret_cast<HWND>(0x2001));
    EXPECT_EQ(context->pixelFormat, 7);
    EXPECT_EQ(context->pixelFormatDescriptor.nVersion, 1);
    EXPECT_EQ(context->ownerThread, braxglCurrentThreadId());
    EXPECT_EQ(braxglCurrentContext, context);
    ASSERT_EQ(braxglContextList.count, 1u);
    EXPECT_EQ(braxglContextList.contexts[0], context);
    EXPECT_EQ(braxglGetThreadContext(), context);
    // Every entry point was loaded for it.
    EXPECT_NE(glClear, nullptr);
    EXPECT_EQ(BraxGL_WGL_ARB_create_context, 1);

    driver.windowCalls.clear();
    braxglShutdown();
    // Shutdown releases in reverse order: the context, then the hidden window, then its window
    // class.
    EXPECT_EQ(driver.windowCalls, (std::vector<std::string>{"deleteContext 0x4000", "destroyWindow 0x2001",
                                                            "unregisterWindowClass"}));
    EXPECT_EQ(braxglCurrentContext, nullptr);
    EXPECT_EQ(braxglContextList.count, 0u);
    // A capacity of 0 shows that the list's storage is released, not just emptied.
    EXPECT_EQ(braxglContextList.capacity, 0u);
}

TEST_F(Startup, KeepsTheBasicContextBelow3WithoutCreateContextAndAsksForOneBufferWhenTold)
{
    // Version 2.1 with the pair (3, 1) makes no extended request. The pixel format flags become 36
    // instead of the 37 asked for with double buffering.
    const int32_t attributes[] = {1, 2, 2, 1, 3, 1, 0, 0};
    BraxGLcontext* context = braxglStartup(attributes);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->renderingContext, reinterpret_cast<HGLRC>(0x3001));
    EXPECT_EQ(driver.windowCalls[3], "choosePixelFormat on 0x2001 flags 36 colour 32 depth 24 stencil 8");
    EXPECT_TRUE(driver.contextAttributes.empty());
}

TEST_F(Startup, ReportsTheLastApplicableMessageAndLeavesNoContext)
{
    struct Case
    {
        const char* name;
        // Breaks one step of the fake before startup; every case must then fail with exactly one
        // pending error naming the function and the message.
        void (*arrange)(FakeDriver& fake);
        std::vector<int32_t> attributes;
        const char* functionName;
        const char* message;
    };
    const Case cases[] = {
        {"no library", [](FakeDriver& f) { f.libraryLoads = false; }, {0, 0}, "braxglStartup",
         "Failed to load symbols from OpenGL32.dll."},
        {"no pixel format", [](FakeDriver& f) { f.pixelFormat = 0; }, {0, 0}, "braxglStartup",
         "Failed to create basic OpenGL context."},
        {"pixel format refused", [](FakeDriver& f) { f.setPixelFormatWorks = false; }, {0, 0}, "braxglStartup",
         "Failed to create basic OpenGL context."},
        {"no rendering context", [](FakeDriver& f) { f.createContextWorks = false; }, {0, 0}, "braxglStartup",
         "Failed to create basic OpenGL context."},
        {"not made current", [](FakeDriver& f) { f.makeCurrentWorks = false; }, {0, 0}, "braxglStartup",
         "Failed to create basic OpenGL context."},
        {"ES2 without the extension", [](FakeDriver&) {}, {6, 1, 0, 0}, "braxglStartup",
         "Can not create ES2 compatible profile. WGL_EXT_create_context_es2_profile is not supported."},
        {"version too high", [](FakeDriver& f) { f.version = "4.2.0"; }, {1, 4, 2, 3, 0, 0}, "braxglStartup",
         "Can not create OpenGL context. Requesting OpenGL version 4.3, but only support version 4.2."},
        {"no wglCreateContextAttribsARB",
         [](FakeDriver& f) {
             // create_context is advertised, but the function itself cannot be resolved, so the
             // extended request fails at the lookup.
             f.wglExtensions = createContextExtensions;
             f.missing = {"wglCreateContextAttribsARB"};
         },
         {1, 2, 2, 0, 0, 0}, "braxglStartup", "Failed to enable ARB_create_context context."},
        {"extended context refused",
         [](FakeDriver& f) {
             // Here the function resolves, but the fake refuses the 3.3 request.
             f.wglExtensions = createContextExtensions;
             f.createContextAttribsWorks = false;
         },
         {1, 3, 2, 3, 0, 0}, "braxglStartup", "Failed to enable ARB_create_context context."},
        {"3.0 without create_context", [](FakeDriver&) {}, {1, 3, 2, 0, 0, 0}, "braxglStartup",
         "ARB_create_context is unavailable. Can not create an OpenGL 3.0 context."},
        {"nothing current to load from", [](FakeDriver& f) { f.reportsCurrentContext = false; }, {1, 2, 0, 0},
         "braxglInitAPI", "No OpenGL rendering context is current."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeDriver fake;
        fake.version = "4.6.0 Fake";
        c.arrange(fake);
        // The data is passed directly, so each case's attribute list carries its own ending pair.
        EXPECT_EQ(braxglStartup(c.attributes.data()), nullptr);
        ExpectLastError(c.functionName, c.message);
        // Only one error is left per failure: once the expected one is taken, none is pending.
        EXPECT_EQ(braxglGetLastError(), nullptr);
        // A failure at any step must release whatever the earlier steps made.
        EXPECT_EQ(braxglCurrentContext, nullptr);
        EXPECT_EQ(braxglContextList.count, 0u);
        EXPECT_EQ(fake.windowsAlive, 0);
        EXPECT_EQ(fake.contextsAlive, 0);
        EXPECT_EQ(braxglDummyWindowCount, 0u);
    }
}

TEST_F(Startup, RefusesASecondStartupAndStartsAgainAfterShutdown)
{
    driver.wglExtensions = createContextExtensions;
    BraxGLcontext* first = braxglStartup(nullptr);
    ASSERT_NE(first, nullptr);
    // A second startup fails without touching the first: that context stays current in the library
    // and in the driver, and its hidden window is the only one alive.
    EXPECT_EQ(braxglStartup(nullptr), nullptr);
    ExpectLastError("braxglStartup", "BraxGL has already been initialised.");
    EXPECT_EQ(braxglCurrentContext, first);
    EXPECT_EQ(driver.context, first->renderingContext);
    EXPECT_EQ(braxglContextList.count, 1u);
    EXPECT_EQ(driver.windowsAlive, 1);

    braxglShutdown();
    EXPECT_EQ(braxglCurrentContext, nullptr);
    // Shut-down frees the error record but leaves the pending mark as it was.
    driver.windowCalls.clear();
    BraxGLcontext* second = braxglStartup(nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(braxglContextList.count, 1u);
    EXPECT_EQ(braxglGetThreadContext(), second);
    // The class was unregistered with the last hidden window, so it is registered again.
    EXPECT_EQ(driver.windowCalls[1], "registerWindowClass");
    EXPECT_EQ(driver.windowsAlive, 1);
}

TEST_F(Startup, AttachesAWindowsDeviceContextAndSwapsItsBuffers)
{
    // Before startup there is no context, so attaching a device context and swapping make no
    // window-system calls, and the visual id is 0.
    HDC window = reinterpret_cast<HDC>(0x5000);
    braxglSetCurrentDC(window);
    braxglSwapBuffers();
    EXPECT_EQ(braxglGetVisualId(), 0u);
    EXPECT_TRUE(driver.windowCalls.empty());

    const int32_t attributes[] = {1, 2, 2, 0, 0, 0};
    BraxGLcontext* context = braxglStartup(attributes);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(braxglGetVisualId(), 0x21u);
    uint32_t owner = context->ownerThread;
    driver.windowCalls.clear();
    // Attaching sets the context's pixel format on the new device context before making the basic
    // context current there. The owner thread stays the one recorded at startup.
    braxglSetCurrentDC(window);
    braxglSwapBuffers();
    EXPECT_EQ(driver.windowCalls, (std::vector<std::string>{"setPixelFormat 7 on 0x5000", "makeCurrent 0x3001 on 0x5000",
                                                            "swapBuffers on 0x5000"}));
    EXPECT_EQ(context->deviceContext, window);
    EXPECT_EQ(context->ownerThread, owner);

    // A window that refuses the context keeps the context where it was.
    driver.makeCurrentWorks = false;
    braxglSetCurrentDC(reinterpret_cast<HDC>(0x6000));
    EXPECT_EQ(context->deviceContext, window);
}

TEST_F(Startup, GivesDebugContextsTheEmulatedDebugOutput)
{
    // The pair (4, 1) requests a debug context, which turns on the emulated debug output.
    const int32_t attributes[] = {1, 2, 4, 1, 0, 0};
    BraxGLcontext* context = braxglStartup(attributes);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->debugEmulation, 1);
    // The public pointers hold the wrappers, which reach the emulation through the driver pointers.
    EXPECT_EQ(glDebugMessageInsertARB, braxglDebug_glDebugMessageInsertARB);
    EXPECT_EQ(braxglDriver_glDebugMessageInsertARB, &braxglDebugMessageInsertARB);
    EXPECT_EQ(glGetDebugMessageLogARB, braxglDebug_glGetDebugMessageLogARB);
    EXPECT_EQ(braxglDriver_glGetDebugMessageLogARB, &braxglGetDebugMessageLogARB);

    // The message goes through the wrapper to the emulation, whose log the queries then read. The
    // logged count is 1, and asking for one message with a 64-byte buffer returns its text and id
    // 5.
    glDebugMessageInsertARB(GL_DEBUG_SOURCE_API_ARB, GL_DEBUG_TYPE_ERROR_ARB, 5, GL_DEBUG_SEVERITY_HIGH_ARB, -1,
                            "GL_INVALID_ENUM in glBindTexture.");
    GLint logged = 0;
    glGetIntegerv(GL_DEBUG_LOGGED_MESSAGES_ARB, &logged);
    EXPECT_EQ(logged, 1);
    char text[64] = {};
    GLuint id = 0;
    EXPECT_EQ(glGetDebugMessageLogARB(1, sizeof text, nullptr, nullptr, &id, nullptr, nullptr, text), 1u);
    EXPECT_STREQ(text, "GL_INVALID_ENUM in glBindTexture.");
    EXPECT_EQ(id, 5u);
}
