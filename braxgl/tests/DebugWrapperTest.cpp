/*
 * Exercises the debug wrappers that the shared per-entry-point walk leaves aside, on a started
 * debug context whose driver is a FakeDriver. The fixture points the file-wide fake at its own
 * driver, so plain driver functions such as ClearRaising can reach it. Start sets the extension
 * string and debug output mode before braxglStartup, then installs the hook and clears the call
 * record; TearDown shuts the library down. Each test then reads the driver's call and error
 * queues, the hook's record, the callback's messages and the emulated log to see what each wrapper
 * did.
 */
#include <braxgl/braxgl.h>

#include "ContextList.h"
#include "DebugOutput.h"
#include "DebugWrappers.h"
#include "FakeDriver.h"
#include "Interceptors.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

// The wrappers whose driver pointer is part of the check itself (glGetError,
// glDebugMessageInsertARB) or the library's own interceptor, in a debug context
// started on the fake driver.

namespace
{
    // Names the hook was told, in order; cleared in SetUp so each test sees only its own calls.
    std::vector<std::string> hookNames;

    void Hook(const char* name)
    {
        hookNames.push_back(name);
    }

    // Reaches the fixture's driver from functions that must keep a plain driver signature and so
    // cannot capture it; set in SetUp and cleared in TearDown.
    FakeDriver* fake = nullptr;

    // A driver function that raises the error its test asks for.
    void BRAXGL_APIENTRY ClearRaising(GLbitfield)
    {
        fake->calls.push_back("glClear");
        // 0x0500 is GL_INVALID_ENUM, so the wrapper's reading after the call finds it and, where
        // reports are on, words it as "GL_INVALID_ENUM in glClear.".
        fake->errors.push_back(0x0500);
    }

    struct Message
    {
        GLenum source, type;
        GLuint id;
        GLenum severity;
        std::string text;
    };

    // Filled by Callback once a test installs it; the emulation then hands messages here instead
    // of keeping them in the log, as the end of the insertion test shows.
    std::vector<Message> callbackMessages;

    void BRAXGL_APIENTRY Callback(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei,
                                  const GLchar* text, const void*)
    {
        callbackMessages.push_back({source, type, id, severity, text});
    }

    class DebugContext : public ::testing::Test
    {
    protected:
        FakeDriver driver;
        BraxGLcontext* context = nullptr;

        void SetUp() override
        {
            fake = &driver;
            hookNames.clear();
            callbackMessages.clear();
        }

        void Start(const char* extensions, int debugOutputMode)
        {
            driver.extensions = extensions;
            // Attribute pairs ending in a zero key: debug on, plus the output mode the test asks
            // for.
            const int32_t attributes[] = {BraxGL_CONTEXT_DEBUG, 1, BraxGL_CONTEXT_DEBUG_OUTPUT_MODE, debugOutputMode, 0, 0};
            context = braxglStartup(attributes);
            ASSERT_NE(context, nullptr);
            // Installed only after startup, so the hook's record begins with the test's own calls;
            // clearing the calls likewise drops the driver traffic of startup.
            context->callHook = &Hook;
            driver.calls.clear();
        }

        void TearDown() override
        {
            braxglShutdown();
            fake = nullptr;
        }

        // The emulated log, oldest first, emptied.
        std::vector<Message> FetchLog()
        {
            std::vector<Message> messages;
            GLenum sources[64], types[64], severities[64];
            GLuint ids[64];
            GLsizei lengths[64];
            char text[64 * 100];
            // Asks for up to 64 messages in a 6400-byte buffer; the ARB_debug_output log packs
            // messages end to end, each with its terminating null, and each length counts that
            // null, so stepping by lengths[i] lands on the next message.
            GLuint count = glGetDebugMessageLogARB(64, sizeof text, sources, types, ids, severities, lengths, text);
            const char* at = text;
            for (GLuint i = 0; i < count; ++i)
            {
                messages.push_back({sources[i], types[i], ids[i], severities[i], at});
                at += lengths[i];
            }
            return messages;
        }
    };
}

TEST_F(DebugContext, GlGetErrorGivesTheSecondReadingAndReportsTheThirdUnderEmulation)
{
    Start("", 0);
    ASSERT_EQ(context->debugEmulation, 1);
    EXPECT_EQ(glGetError, braxglDebug_glGetError);

    // Traced: the first reading discards 0x0500 left pending, the driver's own glGetError then
    // returns 0x0501 to the caller, and the reading after it takes 0x0502 (GL_INVALID_OPERATION)
    // and reports it, leaving 0x0505 queued.
    driver.errors = {0x0500, 0x0501, 0x0502, 0x0505};
    EXPECT_EQ(glGetError(), 0x0501u);
    EXPECT_EQ(driver.calls, (std::vector<std::string>{"glGetError", "glGetError", "glGetError"}));
    EXPECT_EQ(driver.errors, (std::deque<GLenum>{0x0505}));
    // The next wrapped call's first reading discards what is left.
    EXPECT_EQ(glGetError(), 0u);
    EXPECT_TRUE(driver.errors.empty());
    EXPECT_EQ(hookNames, (std::vector<std::string>{"glGetError", "glGetError"}));

    std::vector<Message> log = FetchLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text, "GL_INVALID_OPERATION in glGetError.");
    EXPECT_EQ(log[0].id, 0u);
    EXPECT_EQ(log[0].severity, GLenum(GL_DEBUG_SEVERITY_HIGH_ARB));
}

TEST_F(DebugContext, GlGetErrorReadsOnceWhereTheDriverHasItsOwnDebugOutput)
{
    // With GL_ARB_debug_output offered the driver reports for itself, so no emulation runs and the
    // wrapper makes a single reading, leaving 0x0501 queued.
    Start("GL_ARB_debug_output", 0);
    ASSERT_EQ(context->debugEmulation, 0);
    EXPECT_EQ(glGetError, braxglDebug_glGetError);
    driver.errors = {0x0500, 0x0501};
    EXPECT_EQ(glGetError(), 0x0500u);
    EXPECT_EQ(driver.calls, (std::vector<std::string>{"glGetError"}));
    EXPECT_EQ(driver.errors, (std::deque<GLenum>{0x0501}));
    EXPECT_EQ(hookNames, (std::vector<std::string>{"glGetError"}));
}

TEST_F(DebugContext, GlDebugMessageInsertARBInsertsTheCallersMessageBeforeItsOwnReport)
{
    Start("", 0);
    EXPECT_EQ(glDebugMessageInsertARB, braxglDebug_glDebugMessageInsertARB);
    // Under emulation the driver slot holds the library's own insertion, so the application's
    // message goes to the emulated log.
    EXPECT_EQ(braxglDriver_glDebugMessageInsertARB, &braxglDebugMessageInsertARB);

    // An error pending from before, then one that the insertion itself leaves.
    driver.errors = {0x0502, 0x0500};
    // The first reading discards 0x0502, the insertion stores the application's message, and the
    // reading after it takes 0x0500 and adds the wrapper's own GL_INVALID_ENUM report behind that
    // message.
    glDebugMessageInsertARB(GL_DEBUG_SOURCE_APPLICATION_ARB, GL_DEBUG_TYPE_OTHER_ARB, 7, GL_DEBUG_SEVERITY_HIGH_ARB, -1,
                            "the application's own");
    std::vector<Message> log = FetchLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].text, "the application's own");
    EXPECT_EQ(log[0].id, 7u);
    EXPECT_EQ(log[0].source, GLenum(GL_DEBUG_SOURCE_APPLICATION_ARB));
    EXPECT_EQ(log[1].text, "GL_INVALID_ENUM in glDebugMessageInsertARB.");
    EXPECT_EQ(log[1].source, GLenum(GL_DEBUG_SOURCE_API_ARB));
    EXPECT_EQ(log[1].type, GLenum(GL_DEBUG_TYPE_ERROR_ARB));
    // The hook hears of the application's calls only, never of the wrappers' own.
    EXPECT_EQ(hookNames, (std::vector<std::string>{"glDebugMessageInsertARB", "glGetDebugMessageLogARB"}));

    // A callback takes both, in the same order.
    glDebugMessageCallbackARB(&Callback, nullptr);
    // The only queued error is taken by the first reading, so the reading after the call finds
    // nothing and only the inserted message reaches the callback.
    driver.errors = {0x0500};
    glDebugMessageInsertARB(GL_DEBUG_SOURCE_THIRD_PARTY_ARB, GL_DEBUG_TYPE_OTHER_ARB, 9, GL_DEBUG_SEVERITY_MEDIUM_ARB,
                            -1, "third party");
    ASSERT_EQ(callbackMessages.size(), 1u);
    // Here the first reading finds 0 and the one after the insertion finds 0x0501, so the callback
    // receives the message and then a GL_INVALID_VALUE report, three messages in all.
    driver.errors = {0, 0x0501};
    glDebugMessageInsertARB(GL_DEBUG_SOURCE_THIRD_PARTY_ARB, GL_DEBUG_TYPE_OTHER_ARB, 10, GL_DEBUG_SEVERITY_MEDIUM_ARB,
                            -1, "again");
    ASSERT_EQ(callbackMessages.size(), 3u);
    EXPECT_EQ(callbackMessages[1].text, "again");
    EXPECT_EQ(callbackMessages[2].text, "GL_INVALID_VALUE in glDebugMessageInsertARB.");
    // With a callback installed nothing is kept in the log.
    EXPECT_TRUE(FetchLog().empty());
}

TEST_F(DebugContext, TheEightInterceptorsAnswerThroughTheirWrappers)
{
    Start("", 0);
    struct Pair
    {
        const char* name;
        BraxGLproc publicPointer, wrapper, driverPointer, interceptor;
    };
    auto proc = [](auto pointer) { return reinterpret_cast<BraxGLproc>(pointer); };
    const Pair pairs[] = {
        {"glEnable", proc(glEnable), proc(braxglDebug_glEnable), proc(braxglDriver_glEnable), proc(&braxglEnable)},
        {"glDisable", proc(glDisable), proc(braxglDebug_glDisable), proc(braxglDriver_glDisable), proc(&braxglDisable)},
        {"glIsEnabled", proc(glIsEnabled), proc(braxglDebug_glIsEnabled), proc(braxglDriver_glIsEnabled),
         proc(&braxglIsEnabled)},
        {"glGetBooleanv", proc(glGetBooleanv), proc(braxglDebug_glGetBooleanv), proc(braxglDriver_glGetBooleanv),
         proc(&braxglGetBooleanv)},
        {"glGetDoublev", proc(glGetDoublev), proc(braxglDebug_glGetDoublev), proc(braxglDriver_glGetDoublev),
         proc(&braxglGetDoublev)},
        {"glGetFloatv", proc(glGetFloatv), proc(braxglDebug_glGetFloatv), proc(braxglDriver_glGetFloatv),
         proc(&braxglGetFloatv)},
        {"glGetIntegerv", proc(glGetIntegerv), proc(braxglDebug_glGetIntegerv), proc(braxglDriver_glGetIntegerv),
         proc(&braxglGetIntegerv)},
        {"glGetPointerv", proc(glGetPointerv), proc(braxglDebug_glGetPointerv), proc(braxglDriver_glGetPointerv),
         proc(&braxglGetPointerv)},
    };
    for (const Pair& pair : pairs)
    {
        SCOPED_TRACE(pair.name);
        // Each public pointer is the debug wrapper and each driver slot the library's interceptor,
        // so a wrapped call reaches the emulation rather than the driver.
        EXPECT_EQ(pair.publicPointer, pair.wrapper);
        EXPECT_EQ(pair.driverPointer, pair.interceptor);
    }

    // The emulated state answers through the wrappers, without the driver's functions.
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS_ARB);
    EXPECT_EQ(glIsEnabled(GL_DEBUG_OUTPUT_SYNCHRONOUS_ARB), 1);
    GLint integer = 0;
    // 1024 and 64 are the emulation's limits for message length and logged messages; the same
    // value reads back as float and double and, being non-zero, as 1 through glGetBooleanv.
    glGetIntegerv(GL_MAX_DEBUG_MESSAGE_LENGTH_ARB, &integer);
    EXPECT_EQ(integer, 1024);
    GLfloat single = 0;
    glGetFloatv(GL_MAX_DEBUG_LOGGED_MESSAGES_ARB, &single);
    EXPECT_EQ(single, 64.0f);
    GLdouble twice = 0;
    glGetDoublev(GL_MAX_DEBUG_MESSAGE_LENGTH_ARB, &twice);
    EXPECT_EQ(twice, 1024.0);
    GLboolean boolean = 0;
    glGetBooleanv(GL_MAX_DEBUG_MESSAGE_LENGTH_ARB, &boolean);
    EXPECT_EQ(boolean, 1);
    glDebugMessageCallbackARB(&Callback, &integer);
    void* pointer = nullptr;
    glGetPointerv(GL_DEBUG_CALLBACK_USER_PARAM_ARB, &pointer);
    EXPECT_EQ(pointer, &integer);
    glDisable(GL_DEBUG_OUTPUT_SYNCHRONOUS_ARB);
    EXPECT_EQ(glIsEnabled(GL_DEBUG_OUTPUT_SYNCHRONOUS_ARB), 0);
    // Only the wrappers' own error readings reach the driver; none of the fake's enable, disable
    // or query functions is called.
    for (const std::string& call : driver.calls)
        EXPECT_EQ(call, "glGetError");
    EXPECT_EQ(hookNames, (std::vector<std::string>{"glEnable", "glIsEnabled", "glGetIntegerv", "glGetFloatv",
                                                   "glGetDoublev", "glGetBooleanv", "glDebugMessageCallbackARB",
                                                   "glGetPointerv", "glDisable", "glIsEnabled"}));

    // Everything else goes on to the driver, and its errors are reported.
    driver.calls.clear();
    driver.errors = {};
    glEnable(GL_DEPTH_TEST);
    // GL_DEPTH_TEST is not a debug-output capability, so the interceptor forwards it: the driver
    // sees the reading before, its glEnable, and the reading after, and with no error queued the
    // installed callback receives nothing.
    EXPECT_EQ(driver.calls, (std::vector<std::string>{"glGetError", "glEnable", "glGetError"}));
    EXPECT_TRUE(callbackMessages.empty());
}

TEST_F(DebugContext, ADisabledCombinationSilencesTheReportsButNotTheCheck)
{
    Start("", 2);
    braxglDriver_glClear = &ClearRaising;
    // Disables every message from the API source; the control call is handled by the emulation and
    // adds only its own two error readings to the driver's record.
    glDebugMessageControlARB(GL_DEBUG_SOURCE_API_ARB, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    // The glClear error is still read after the call, emptying the queue, but no report reaches
    // the log.
    EXPECT_EQ(driver.calls, (std::vector<std::string>{"glGetError", "glGetError", "glGetError", "glClear", "glGetError"}));
    EXPECT_TRUE(driver.errors.empty());
    EXPECT_TRUE(FetchLog().empty());

    // Enabling the source again lets the same error through as a report.
    glDebugMessageControlARB(GL_DEBUG_SOURCE_API_ARB, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    std::vector<Message> log = FetchLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text, "GL_INVALID_ENUM in glClear.");
}

TEST_F(DebugContext, AThreadThatOwnsNoContextGetsTheCheckButNoHookAndNoReport)
{
    Start("", 0);
    braxglDriver_glClear = &ClearRaising;
    // The new thread never started a context, so the wrapper finds none of its own there.
    std::thread([] { glClear(GL_COLOR_BUFFER_BIT); }).join();
    EXPECT_TRUE(hookNames.empty());
    // The flag comes from the library's context: the error was read, and the
    // emulated insert, finding no context of that thread, dropped the report.
    EXPECT_EQ(driver.calls, (std::vector<std::string>{"glGetError", "glClear", "glGetError"}));
    EXPECT_TRUE(driver.errors.empty());
    EXPECT_TRUE(FetchLog().empty());
}
