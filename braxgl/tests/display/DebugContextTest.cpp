#include <braxgl/braxgl.h>

#include "DebugWrappers.h"
#include "Sections.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// A debug context on Mesa under the test's own X server: every call goes
// through its wrapper, and with the emulation forced the errors the driver
// raises come back as messages of the emulated debug log.

namespace
{
    std::vector<std::string> hookNames;

    void Hook(const char* name)
    {
        hookNames.push_back(name);
    }

    struct Logged
    {
        GLenum source, type;
        GLuint id;
        GLenum severity;
        GLsizei length;
        std::string text;
    };

    std::vector<Logged> FetchLog()
    {
        std::vector<Logged> messages;
        GLenum sources[64], types[64], severities[64];
        GLuint ids[64];
        GLsizei lengths[64];
        char text[64 * 100];
        GLuint count = glGetDebugMessageLogARB(64, sizeof text, sources, types, ids, severities, lengths, text);
        const char* at = text;
        for (GLuint i = 0; i < count; ++i)
        {
            messages.push_back({sources[i], types[i], ids[i], severities[i], lengths[i], at});
            at += lengths[i];
        }
        return messages;
    }

    std::string LastErrorMessage()
    {
        BraxGLerror* error = braxglGetLastError();
        return error != nullptr ? error->message : "no error";
    }

    class DebugContext : public ::testing::Test
    {
    protected:
        BraxGLcontext* context = nullptr;

        void Start(int debugOutputMode)
        {
            hookNames.clear();
            const int32_t attributes[] = {BraxGL_CONTEXT_MAJOR_VERSION, 2, BraxGL_CONTEXT_MINOR_VERSION, 0,
                                          BraxGL_CONTEXT_DEBUG, 1, BraxGL_CONTEXT_DEBUG_OUTPUT_MODE, debugOutputMode,
                                          0, 0};
            context = braxglStartup(attributes);
            ASSERT_NE(context, nullptr) << LastErrorMessage();
            context->callHook = &Hook;
        }

        // The library keeps pointers and flags after shut-down; the tests after
        // this one start from a fresh process's state.
        void TearDown() override
        {
            braxglShutdown();
            BraxGLproc none = nullptr;
            for (unsigned i = 0; i < braxglEntryPointCount; ++i)
            {
                std::memcpy(braxglEntryPoints[i].publicPointer, &none, sizeof none);
                std::memcpy(braxglEntryPoints[i].driverPointer, &none, sizeof none);
            }
            for (unsigned i = 0; i < braxglSectionCount; ++i)
                if (braxglSections[i].flag != nullptr)
                    *braxglSections[i].flag = 0;
        }
    };
}

TEST_F(DebugContext, ReportsTheDriversErrorsThroughTheEmulatedLogWhenForced)
{
    Start(2);
    ASSERT_EQ(context->debugEmulation, 1);
    ASSERT_NE(glBlendEquation, nullptr);
    EXPECT_EQ(glBlendEquation, braxglDebug_glBlendEquation);
    EXPECT_EQ(glClear, braxglDebug_glClear);
    EXPECT_EQ(glGetError, braxglDebug_glGetError);

    // The vendor name where Mesa lists the extension, the core name in any case.
    std::vector<std::string> expected;
    if (BraxGL_EXT_blend_minmax)
    {
        EXPECT_EQ(glBlendEquationEXT, braxglDebug_glBlendEquationEXT);
        glBlendEquationEXT(GL_TEXTURE_2D);
        expected.push_back("GL_INVALID_ENUM in glBlendEquationEXT.");
    }
    glBlendEquation(GL_TEXTURE_2D);
    expected.push_back("GL_INVALID_ENUM in glBlendEquation.");
    glEnable(0x7FFF);  // through the interceptor to the driver
    expected.push_back("GL_INVALID_ENUM in glEnable.");
    GLuint texture = 0;
    glGenTextures(-1, &texture);
    expected.push_back("GL_INVALID_VALUE in glGenTextures.");
    // A call that raises nothing reports nothing; the reports took the errors.
    glClearColor(0, 0, 0, 1);
    EXPECT_EQ(glGetError(), 0u);

    std::vector<Logged> log = FetchLog();
    std::vector<std::string> texts;
    for (const Logged& message : log)
    {
        texts.push_back(message.text);
        EXPECT_EQ(message.source, GLenum(GL_DEBUG_SOURCE_API_ARB));
        EXPECT_EQ(message.type, GLenum(GL_DEBUG_TYPE_ERROR_ARB));
        EXPECT_EQ(message.id, 0u);
        EXPECT_EQ(message.severity, GLenum(GL_DEBUG_SEVERITY_HIGH_ARB));
        EXPECT_EQ(message.length, GLsizei(message.text.size() + 1));
    }
    EXPECT_EQ(texts, expected);

    // The hook heard every call through a public pointer once, and none of the wrappers' own.
    std::vector<std::string> heard = {"glBlendEquation", "glEnable", "glGenTextures", "glClearColor", "glGetError",
                                      "glGetDebugMessageLogARB"};
    if (BraxGL_EXT_blend_minmax)
        heard.insert(heard.begin(), "glBlendEquationEXT");
    EXPECT_EQ(hookNames, heard);
}

TEST_F(DebugContext, LeavesTheErrorsToTheCallerWhereTheDriverHasItsOwnDebugOutput)
{
    Start(0);
    if (context->debugEmulation)
        GTEST_SKIP() << "the driver does not offer GL_ARB_debug_output";
    EXPECT_EQ(glBlendEquation, braxglDebug_glBlendEquation);
    glBlendEquation(GL_TEXTURE_2D);
    EXPECT_EQ(glGetError(), GLenum(GL_INVALID_ENUM));
    EXPECT_EQ(glGetError(), 0u);
    EXPECT_EQ(hookNames, (std::vector<std::string>{"glBlendEquation", "glGetError", "glGetError"}));
}
