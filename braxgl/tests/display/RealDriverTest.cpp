/*
 * Runs the library against a real GLX context: extension queries must agree with the driver's own
 * list and follow the current context, and loaded entry points must match the driver's answers and
 * draw.
 */
#include <braxgl/braxgl.h>

#include "ExtensionList.h"
#include "GLXTestContext.h"
#include "Loader.h"
#include "Sections.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// The library against Mesa under the test's own X server.

TEST(RealDriver, ReadsTheExtensionListOfTheCurrentContext)
{
    GLXTestContext glx;
    ASSERT_TRUE(glx.Create()) << glx.error;
    std::vector<std::string> names = glx.ExtensionNames();
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names)
        EXPECT_EQ(braxglIsExtensionSupported(name.c_str()), 1) << name;
    EXPECT_EQ(braxglIsExtensionSupported("GL_VANTREL_no_such_extension"), 0);
    // A WGL extension name is answered as supported even on this GLX context.
    EXPECT_EQ(braxglIsExtensionSupported("WGL_ARB_extensions_string"), 1);

    ASSERT_NE(ExtensionList, nullptr);
    EXPECT_EQ(ExtensionList->renderingContext, glx.CurrentContext());
    // Strictly ascending names: sorted, with no duplicates.
    for (uint32_t i = 1; i < ExtensionList->count; ++i)
        EXPECT_LT(std::strcmp(ExtensionList->names[i - 1], ExtensionList->names[i]), 0);

    // Another context made current: the next query reads its names.
    ASSERT_TRUE(glx.MakeSecondContextCurrent()) << glx.error;
    // The query is what refreshes the list, so renderingContext is checked only after it.
    EXPECT_EQ(braxglIsExtensionSupported(names.front().c_str()), 1);
    EXPECT_EQ(ExtensionList->renderingContext, glx.CurrentContext());
    braxglFreeExtensionList();
}

TEST(RealDriver, LoadsEntryPointsThatDraw)
{
    GLXTestContext glx;
    ASSERT_TRUE(glx.Create()) << glx.error;
    ASSERT_EQ(braxglInitAPI(0), 1);

    ASSERT_NE(glGetString, nullptr);
    // The loaded pointer must return the same version text the driver gives directly.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(glGetString(GL_VERSION))), glx.VersionString());
    unsigned major = 0;
    unsigned minor = 0;
    braxglGetOpenGLVersion(&major, &minor);
    // The version is encoded as major*10+minor, so 2.0 gives 20 and 2.1 gives 21.
    EXPECT_GE(major * 10 + minor, 20u);

    // Support comes from the strings alone: a flag is 1 exactly when the name is listed.
    for (unsigned i = 0; i < braxglSectionCount; ++i)
    {
        const BraxGLsection& section = braxglSections[i];
        if (section.kind == BraxGLsection_Extension || section.kind == BraxGLsection_WGL)
        {
            EXPECT_EQ(*section.flag, braxglIsExtensionSupported(section.name)) << section.name;
        }
    }
    // After braxglInitAPI(0) this flag is expected to read 0, while the WGL extensions-string flag
    // reads 1 and its function returns a list naming itself.
    EXPECT_EQ(BraxGL_ARB_debug_output, 0);
    EXPECT_EQ(BraxGL_WGL_ARB_extensions_string, 1);
    ASSERT_NE(wglGetExtensionsStringARB, nullptr);
    EXPECT_NE(std::strstr(wglGetExtensionsStringARB(nullptr), "WGL_ARB_extensions_string"), nullptr);

    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    EXPECT_GT(size, 0);
    glEnable(GL_DEPTH_TEST);
    EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), 1);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
    EXPECT_EQ(glGetError(), 0u);

    // Swap control is tried only where its flag is set: setting 0 succeeds and reads back as 0.
    if (BraxGL_WGL_EXT_swap_control)
    {
        ASSERT_NE(wglSwapIntervalEXT, nullptr);
        EXPECT_EQ(wglSwapIntervalEXT(0), 1);
        EXPECT_EQ(wglGetSwapIntervalEXT(), 0);
    }
    braxglFreeExtensionList();
}
