/*
 * Checks braxglInitAPI against a fake driver. It covers which core version blocks and extension
 * sections are loaded, which extension flags are set, and what lands in each entry point's two
 * pointers: the public one and the driver one behind it. Outside debug contexts both pointers hold
 * the same function, an interceptor for names that have one. In a debug context the public pointer
 * holds a debug wrapper, and the loader decides whether to emulate ARB_debug_output. The helpers
 * read the pointers by name through the generated entry-point table; StartContext sets up the
 * context record as start-up would.
 */
#include <braxgl/braxgl.h>

#include "ContextList.h"
#include "DebugOutput.h"
#include "FakeDriver.h"
#include "Interceptors.h"
#include "Loader.h"
#include "DebugWrappers.h"
#include "Sections.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace
{
    template <typename Pointer>
    BraxGLproc Proc(Pointer pointer)
    {
        // Casts any function pointer to BraxGLproc, so pointers of different signatures compare
        // with EXPECT_EQ.
        return reinterpret_cast<BraxGLproc>(pointer);
    }

    const BraxGLentryPoint* FindEntryPoint(const char* name)
    {
        // Linear search by exact name; an unknown name gives null, and the pointer helpers then
        // return null too.
        for (unsigned i = 0; i < braxglEntryPointCount; ++i)
            if (std::strcmp(braxglEntryPoints[i].name, name) == 0)
                return &braxglEntryPoints[i];
        return nullptr;
    }

    BraxGLproc PublicPointer(const char* name)
    {
        const BraxGLentryPoint* entryPoint = FindEntryPoint(name);
        BraxGLproc value = nullptr;
        if (entryPoint != nullptr)
            std::memcpy(&value, entryPoint->publicPointer, sizeof value);
        return value;
    }

    BraxGLproc DriverPointer(const char* name)
    {
        const BraxGLentryPoint* entryPoint = FindEntryPoint(name);
        BraxGLproc value = nullptr;
        if (entryPoint != nullptr)
            std::memcpy(&value, entryPoint->driverPointer, sizeof value);
        return value;
    }

    std::set<std::string> FlagsSet()
    {
        std::set<std::string> names;
        // Sections without a flag are skipped; the result names every section whose flag is
        // nonzero.
        for (unsigned i = 0; i < braxglSectionCount; ++i)
            if (braxglSections[i].flag != nullptr && *braxglSections[i].flag)
                names.insert(braxglSections[i].name);
        return names;
    }

    class Loader : public ::testing::Test
    {
    protected:
        FakeDriver driver;
        BraxGLcontext context = {};

        // The library's context record, current and owned by this thread, as start-up leaves it.
        void StartContext(bool debug, int debugOutputMode = 0)
        {
            context.debug = debug;
            context.debugOutputMode = debugOutputMode;
            // Ownership by the calling thread is what the interceptors check before emulating.
            context.ownerThread = braxglCurrentThreadId();
            braxglCurrentContext = &context;
            ASSERT_TRUE(BraxGLContextList_Reset());
            ASSERT_TRUE(BraxGLContextList_AppendCurrent());
        }
    };
}

TEST_F(Loader, LoadsTheVersionBlocksUpToTheDriversVersion)
{
    struct Case
    {
        const char* version;
        const char* lastLoaded;  // of the highest block the version reaches
        const char* firstSkipped;
    };
    // Each version string is read by its leading major.minor, whatever follows. For example, "2.1
    // Mesa 22.3" loads glUniformMatrix4x3fv from the 2.1 block and leaves glColorMaski, the name
    // checked beyond it, null. The 4.2.0 case checks no skipped name.
    const Case cases[] = {
        {"1.1", "glIsTexture", "glBlendColor"},
        {"2.0.0 Fake", "glVertexAttribPointer", "glUniformMatrix2x3fv"},
        {"2.1 Mesa 22.3", "glUniformMatrix4x3fv", "glColorMaski"},
        {"3.0", "glBindFramebuffer", "glDrawArraysInstanced"},
        {"3.3 (Compatibility Profile)", "glGenSamplers", "glMinSampleShading"},
        {"4.1", "glViewportIndexedf", "glDrawArraysInstancedBaseInstance"},
        {"4.2.0", "glTextureStorage3DEXT", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        // A fresh FakeDriver per case clears what the previous case's load left, as its header
        // describes, so this load starts from the version set below.
        FakeDriver fake;
        fake.version = c.version;
        ASSERT_EQ(braxglInitAPI(0), 1);
        // Loaded means the public pointer holds exactly the address the driver gives for that
        // name.
        EXPECT_EQ(PublicPointer(c.lastLoaded), FakeDriver::AddressOf(c.lastLoaded));
        if (c.firstSkipped != nullptr)
        {
            // A skipped block leaves both pointers null, not only the public one.
            EXPECT_EQ(PublicPointer(c.firstSkipped), nullptr);
            EXPECT_EQ(DriverPointer(c.firstSkipped), nullptr);
        }
        // The compatibility groups load whatever the version and profile.
        EXPECT_EQ(Proc(glClearIndex), FakeDriver::AddressOf("glClearIndex"));
        EXPECT_EQ(Proc(glResetMinmax), FakeDriver::AddressOf("glResetMinmax"));
        EXPECT_EQ(Proc(glMultTransposeMatrixd), FakeDriver::AddressOf("glMultTransposeMatrixd"));
        EXPECT_EQ(Proc(glWindowPos3sv), FakeDriver::AddressOf("glWindowPos3sv"));
    }
}

TEST_F(Loader, SetsTheFlagsOfListedExtensionsOnlyAndLoadsTheirEntryPoints)
{
    // GL_Fake_unknown matches no section and sets no flag; the WGL flags come from the separate
    // WGL extension string.
    driver.extensions = "GL_ARB_texture_float GL_EXT_framebuffer_object GL_EXT_texture_filter_anisotropic "
                        "GL_EXT_blend_func_separate GL_EXT_draw_buffers2 GL_AMD_vertex_shader_tesselator GL_Fake_unknown";
    driver.wglExtensions = "WGL_ARB_extensions_string WGL_EXT_swap_control";
    ASSERT_EQ(braxglInitAPI(0), 1);

    std::set<std::string> expected = {"GL_ARB_texture_float", "GL_EXT_framebuffer_object",
                                      "GL_EXT_texture_filter_anisotropic", "GL_EXT_blend_func_separate",
                                      "GL_EXT_draw_buffers2", "GL_AMD_vertex_shader_tesselator",
                                      "WGL_ARB_extensions_string", "WGL_EXT_swap_control"};
    // The set must match exactly, so a flag set for an unlisted section fails too.
    EXPECT_EQ(expected, FlagsSet());
    EXPECT_EQ(BraxGL_EXT_blend_func_separate, 1);
    EXPECT_EQ(BraxGL_EXT_draw_buffers2, 1);
    EXPECT_EQ(Proc(glBlendFuncSeparateEXT), FakeDriver::AddressOf("glBlendFuncSeparateEXT"));
    EXPECT_EQ(Proc(glColorMaskIndexedEXT), FakeDriver::AddressOf("glColorMaskIndexedEXT"));
    EXPECT_EQ(Proc(glTessellationFactorAMD), FakeDriver::AddressOf("glTessellationFactorAMD"));
    EXPECT_EQ(Proc(wglGetSwapIntervalEXT), FakeDriver::AddressOf("wglGetSwapIntervalEXT"));
    // Only non-null is checked here, not the AddressOf value.
    EXPECT_NE(wglGetExtensionsStringARB, nullptr);
    // Unlisted extensions keep null pointers.
    EXPECT_EQ(glGenProgramsARB, nullptr);
    EXPECT_EQ(Proc(wglSwapIntervalEXT), FakeDriver::AddressOf("wglSwapIntervalEXT"));
    EXPECT_EQ(wglCreateContextAttribsARB, nullptr);
}

TEST_F(Loader, GivesTheEngineItsPointersAndFlags)
{
    driver.extensions = "GL_ARB_fragment_program GL_ARB_texture_float GL_ARB_ES2_compatibility "
                        "GL_EXT_texture_filter_anisotropic GL_EXT_texture_compression_s3tc GL_EXT_framebuffer_object";
    driver.wglExtensions = "WGL_EXT_swap_control WGL_EXT_swap_control_tear";
    ASSERT_EQ(braxglInitAPI(0), 1);

    // Every pointer below must be non-null after a non-debug load at the fake's default version
    // with the extension strings above.
    const BraxGLproc pointers[] = {
        Proc(glBindBuffer), Proc(glBindTexture), Proc(glBlendEquation), Proc(glBlendFunc), Proc(glBufferData),
        Proc(glClear), Proc(glClearColor), Proc(glClearDepth), Proc(glCullFace), Proc(glDeleteBuffers),
        Proc(glDeleteTextures), Proc(glDepthFunc), Proc(glDepthMask), Proc(glDisable),
        Proc(glDisableVertexAttribArray), Proc(glDrawBuffers), Proc(glDrawElements), Proc(glEnable),
        Proc(glEnableVertexAttribArray), Proc(glGenBuffers), Proc(glGenTextures), Proc(glGetIntegerv),
        Proc(glGetString), Proc(glPixelStorei), Proc(glScissor), Proc(glTexImage2D), Proc(glTexParameteri),
        Proc(glVertexAttribPointer), Proc(glViewport), Proc(glBindFramebufferEXT), Proc(glGenFramebuffersEXT),
        Proc(glFramebufferTexture2DEXT), Proc(glCheckFramebufferStatusEXT), Proc(glDeleteFramebuffersEXT),
        Proc(wglSwapIntervalEXT)};
    for (BraxGLproc pointer : pointers)
        EXPECT_NE(pointer, nullptr);
    const unsigned char flags[] = {BraxGL_ARB_fragment_program, BraxGL_ARB_texture_float,
                                   BraxGL_ARB_ES2_compatibility, BraxGL_EXT_texture_filter_anisotropic,
                                   BraxGL_EXT_texture_compression_s3tc, BraxGL_EXT_framebuffer_object,
                                   BraxGL_WGL_EXT_swap_control, BraxGL_WGL_EXT_swap_control_tear};
    for (unsigned char flag : flags)
        EXPECT_EQ(flag, 1);
    // A 2.0 context gets the ES2 entry points only through the extension block.
    EXPECT_EQ(Proc(glReleaseShaderCompiler), FakeDriver::AddressOf("glReleaseShaderCompiler"));
}

TEST_F(Loader, KeepsInterceptorsAndDriverFunctionsAlikeOutsideDebugContexts)
{
    driver.version = "4.2";
    driver.extensions = "GL_ARB_debug_output GL_ARB_framebuffer_object";
    StartContext(false);
    ASSERT_EQ(braxglInitAPI(0), 1);

    // Outside debug contexts the public glEnable and its driver pointer both hold the library's
    // interceptor rather than the driver's function.
    EXPECT_EQ(Proc(glEnable), Proc(&braxglEnable));
    EXPECT_EQ(Proc(braxglDriver_glEnable), Proc(&braxglEnable));
    EXPECT_EQ(Proc(glGetPointerv), Proc(&braxglGetPointerv));
    EXPECT_EQ(Proc(braxglDriver_glIsEnabled), Proc(&braxglIsEnabled));
    // The two pointers of every entry point are equal, whether loaded or null.
    for (unsigned i = 0; i < braxglEntryPointCount; ++i)
        EXPECT_EQ(PublicPointer(braxglEntryPoints[i].name), DriverPointer(braxglEntryPoints[i].name))
            << braxglEntryPoints[i].name;
    // Loaded by the 3.0 block and again by the extension block, with equal values.
    EXPECT_EQ(Proc(glBindFramebuffer), FakeDriver::AddressOf("glBindFramebuffer"));
    EXPECT_EQ(BraxGL_ARB_framebuffer_object, 1);
    // Debug output belongs to debug contexts, whatever the driver offers.
    EXPECT_EQ(BraxGL_ARB_debug_output, 0);
    EXPECT_EQ(glDebugMessageInsertARB, nullptr);
    EXPECT_EQ(context.debugEmulation, 0);
}

TEST_F(Loader, GivesDebugContextsDebugOutputAndDecidesOnEmulation)
{
    struct Case
    {
        const char* extensions;
        int debugOutputMode;
        bool emulated;
    };
    // With no extension listed the loader emulates. With the extension listed, mode 2 still
    // emulates while modes 0 and 1 use the driver's functions. The flag ends up set in every case.
    const Case cases[] = {
        {"", 0, true},
        {"GL_ARB_debug_output", 0, false},
        {"GL_ARB_debug_output", 2, true},
        {"GL_ARB_debug_output", 1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.extensions) + " mode " + std::to_string(c.debugOutputMode));
        FakeDriver fake;
        fake.extensions = c.extensions;
        // Clearing the record drops the previous case's fields, such as debugEmulation, before
        // start-up is repeated.
        context = {};
        StartContext(true, c.debugOutputMode);
        // Passes 1 here, matching the debug record that StartContext(true) sets up.
        ASSERT_EQ(braxglInitAPI(1), 1);
        EXPECT_EQ(BraxGL_ARB_debug_output, 1);
        EXPECT_EQ(context.debugEmulation, c.emulated ? 1 : 0);
        // The driver pointers hold the emulation where the loader emulates, the
        // driver's functions otherwise; the public pointers hold the wrappers either way.
        BraxGLproc callback = c.emulated ? Proc(&braxglDebugMessageCallbackARB)
                                         : FakeDriver::AddressOf("glDebugMessageCallbackARB");
        EXPECT_EQ(Proc(glDebugMessageCallbackARB), Proc(braxglDebug_glDebugMessageCallbackARB));
        EXPECT_EQ(Proc(braxglDriver_glDebugMessageCallbackARB), callback);
        // glVertexAttrib4Nubv keeps the driver's function even in a debug context; it is one of
        // the five names the next test exempts.
        EXPECT_EQ(Proc(glVertexAttrib4Nubv), FakeDriver::AddressOf("glVertexAttrib4Nubv"));
    }
}

TEST_F(Loader, PutsTheWrapperInEveryLoadedPublicPointerOfADebugContext)
{
    driver.version = "4.2";
    driver.extensions = "GL_ARB_framebuffer_object GL_EXT_framebuffer_object GL_NV_path_rendering GL_SGIX_async "
                        "GL_ATI_fragment_shader GL_GREMEDY_string_marker";
    driver.wglExtensions = "WGL_ARB_extensions_string WGL_EXT_swap_control WGL_AMD_gpu_association";
    // Two names the driver lacks under extensions it lists, so the loop also meets entries loaded
    // as null.
    driver.missing = {"glGenFramebuffersEXT", "glGetPathLengthNV"};
    StartContext(true);
    ASSERT_EQ(braxglInitAPI(1), 1);

    // Loaded and wrapped; not loaded and null; loaded as null and left null;
    // or one of the five that keep the driver's function.
    const std::set<std::string> keepTheDriver = {"glVertexAttrib4Nubv", "glVertexAttrib4Nuiv", "glVertexAttrib4Nusv",
                                                 "glVertexAttrib4bv", "glGetActiveSubroutineUniformName"};
    unsigned wrapped = 0;
    for (unsigned i = 0; i < braxglEntryPointCount; ++i)
    {
        const BraxGLentryPoint& entryPoint = braxglEntryPoints[i];
        SCOPED_TRACE(entryPoint.name);
        BraxGLproc driverFunction = DriverPointer(entryPoint.name);
        // A null driver pointer covers both unloaded entries and entries loaded as null; the
        // public pointer must then be null too, not a wrapper.
        if (driverFunction == nullptr)
            EXPECT_EQ(PublicPointer(entryPoint.name), nullptr);
        else if (keepTheDriver.count(entryPoint.name) != 0)
            EXPECT_EQ(PublicPointer(entryPoint.name), driverFunction);
        else
        {
            // debugWrapper points at the wrapper's pointer variable, hence the dereference.
            EXPECT_EQ(PublicPointer(entryPoint.name), *entryPoint.debugWrapper);
            ++wrapped;
        }
    }
    // Guards against a vacuous pass: if nearly everything stayed null, the loop above would still
    // succeed.
    EXPECT_GT(wrapped, 900u);
    EXPECT_EQ(Proc(glBindFramebuffer), Proc(braxglDebug_glBindFramebuffer));
    EXPECT_EQ(Proc(braxglDriver_glBindFramebuffer), FakeDriver::AddressOf("glBindFramebuffer"));
    EXPECT_EQ(Proc(glEnable), Proc(braxglDebug_glEnable));
    // The public glEnable holds the debug wrapper, while its driver pointer keeps the interceptor,
    // as outside debug contexts.
    EXPECT_EQ(Proc(braxglDriver_glEnable), Proc(&braxglEnable));
    EXPECT_EQ(Proc(glBindFramebufferEXT), Proc(braxglDebug_glBindFramebufferEXT));
    // Missing from the driver though its extension is listed, so it stays null with no wrapper.
    EXPECT_EQ(glGenFramebuffersEXT, nullptr);
    EXPECT_EQ(glGetPathLengthNV, nullptr);
    EXPECT_EQ(Proc(glPathCommandsNV), Proc(braxglDebug_glPathCommandsNV));
    EXPECT_EQ(Proc(glBegin), Proc(braxglDebug_glBegin));
    EXPECT_EQ(Proc(glStringMarkerGREMEDY), Proc(braxglDebug_glStringMarkerGREMEDY));
    EXPECT_EQ(Proc(wglSwapIntervalEXT), Proc(braxglDebug_wglSwapIntervalEXT));
    EXPECT_EQ(Proc(wglBlitContextFramebufferAMD), Proc(braxglDebug_wglBlitContextFramebufferAMD));
    // One of the five exempt names, so it holds the driver's function, not a wrapper.
    EXPECT_EQ(Proc(glGetActiveSubroutineUniformName), FakeDriver::AddressOf("glGetActiveSubroutineUniformName"));
    // An extension the driver does not list keeps null pointers in a debug context too.
    EXPECT_EQ(glBlendEquationEXT, nullptr);
    EXPECT_EQ(wglCreateBufferRegionARB, nullptr);
}

TEST_F(Loader, LeavesAnEntryPointTheDriverLacksNullUnderASetFlag)
{
    driver.extensions = "GL_EXT_framebuffer_object";
    driver.missing = {"glGenFramebuffersEXT"};
    ASSERT_EQ(braxglInitAPI(0), 1);
    // The flag follows the extension string alone; a function the driver lacks does not clear it.
    EXPECT_EQ(BraxGL_EXT_framebuffer_object, 1);
    EXPECT_EQ(glGenFramebuffersEXT, nullptr);
    EXPECT_EQ(braxglDriver_glGenFramebuffersEXT, nullptr);
    // Another entry point of the same extension still loads.
    EXPECT_EQ(Proc(glBindFramebufferEXT), FakeDriver::AddressOf("glBindFramebufferEXT"));
}

TEST_F(Loader, FailsWithAnErrorWithoutACurrentRenderingContext)
{
    // With no context reported, the load must fail.
    driver.context = nullptr;
    driver.extensions = "GL_EXT_framebuffer_object";
    // Drains errors left by earlier tests. Each call hands back one error, and null once none
    // remain, as the last check of this test also shows.
    while (braxglGetLastError() != nullptr)
    {
    }
    EXPECT_EQ(braxglInitAPI(0), 0);
    // The failed load leaves core and extension pointers null and flags at 0.
    EXPECT_EQ(glCullFace, nullptr);
    EXPECT_EQ(glEnable, nullptr);
    EXPECT_EQ(BraxGL_EXT_framebuffer_object, 0);
    BraxGLerror* error = braxglGetLastError();
    ASSERT_NE(error, nullptr);
    EXPECT_STREQ(error->functionName, "braxglInitAPI");
    EXPECT_STREQ(error->message, "No OpenGL rendering context is current.");
    EXPECT_EQ(error->code, 1);
    // The single error was consumed by the read above.
    EXPECT_EQ(braxglGetLastError(), nullptr);
}
