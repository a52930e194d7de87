/*
 * Exercises the emulated debug output. braxglDebugMessageControlARB sets an enable table,
 * braxglDebugMessageInsertARB fills a bounded log that braxglGetDebugMessageLogARB drains oldest
 * first, and a callback takes messages in place of the log. Calls from a thread that owns no
 * context do nothing. Each test starts from a reset state on a fixture context that the calling
 * thread owns, with emulation on, made current and listed. A global vector records whatever the
 * callback receives.
 */
#include <braxgl/Debug.h>
#include <braxgl/Enums.h>

#include "ContextList.h"
#include "ContextRecord.h"
#include "DebugOutput.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
    struct Delivered
    {
        GLenum source, type;
        GLuint id;
        GLenum severity;
        GLsizei length;
        std::string text;
        const void* userParam;
    };
    std::vector<Delivered> delivered;

    void BRAXGL_APIENTRY Callback(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length,
                                  const GLchar* text, const void* userParam)
    {
        // The text is copied into a std::string, so later reuse of the caller's buffer does not
        // change what is checked.
        delivered.push_back({source, type, id, severity, length, text, userParam});
    }

    // Does nothing; only its address is compared.
    void Hook(const char*)
    {
    }

    // A debug context that the calling thread owns, as start-up leaves it.
    class DebugOutput : public ::testing::Test
    {
    protected:
        BraxGLcontext context = {};
        BraxGLdebugOutput& state = context.debugOutput;

        void SetUp() override
        {
            // Resets to the default enable table; as the first test shows, low severity starts
            // off.
            BraxGLcontext_ResetDebugOutput(&context);
            context.ownerThread = braxglCurrentThreadId();
            context.debugEmulation = 1;
            braxglCurrentContext = &context;
            ASSERT_TRUE(BraxGLContextList_Reset());
            ASSERT_TRUE(BraxGLContextList_AppendCurrent());
            delivered.clear();
        }

        void TearDown() override
        {
            // Twice, as a failed start-up may: nothing is freed twice.
            BraxGLcontext_dtor(&context);
            BraxGLcontext_dtor(&context);
            braxglCurrentContext = nullptr;
            BraxGLContextList_Free();
        }

        void Insert(const std::string& text, GLenum source = GL_DEBUG_SOURCE_API_ARB,
                    GLenum type = GL_DEBUG_TYPE_ERROR_ARB, GLenum severity = GL_DEBUG_SEVERITY_HIGH_ARB)
        {
            // Always id 0, with the exact length of the text.
            braxglDebugMessageInsertARB(source, type, 0, severity, static_cast<GLsizei>(text.size()), text.c_str());
        }

        // Every logged text, oldest first, fetched one by one.
        std::vector<std::string> FetchAll()
        {
            std::vector<std::string> texts;
            char buffer[2048];
            // Stops once a fetch returns 0. Each message must fit the 2048-byte buffer, or it
            // stays in the log and the loop ends early.
            while (braxglGetDebugMessageLogARB(1, sizeof buffer, nullptr, nullptr, nullptr, nullptr, nullptr, buffer) == 1)
                texts.push_back(buffer);
            return texts;
        }
    };
}

TEST_F(DebugOutput, LogsWhatTheEnableTableLetsThroughAndControlChangesIt)
{
    Insert("high api error");
    Insert("low", GL_DEBUG_SOURCE_APPLICATION_ARB, GL_DEBUG_TYPE_OTHER_ARB, GL_DEBUG_SEVERITY_LOW_ARB);
    Insert("medium", GL_DEBUG_SOURCE_OTHER_ARB, GL_DEBUG_TYPE_PERFORMANCE_ARB, GL_DEBUG_SEVERITY_MEDIUM_ARB);
    // By default the low-severity message is filtered out, while high and medium are logged.
    EXPECT_EQ(FetchAll(), (std::vector<std::string>{"high api error", "medium"}));

    // Turns on every source and type at low severity.
    braxglDebugMessageControlARB(GL_DONT_CARE, GL_DONT_CARE, GL_DEBUG_SEVERITY_LOW_ARB, 0, nullptr, 1);
    Insert("low", GL_DEBUG_SOURCE_APPLICATION_ARB, GL_DEBUG_TYPE_OTHER_ARB, GL_DEBUG_SEVERITY_LOW_ARB);
    EXPECT_EQ(FetchAll(), (std::vector<std::string>{"low"}));

    // Silencing the API source silences every API message, and only those.
    braxglDebugMessageControlARB(GL_DEBUG_SOURCE_API_ARB, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, 0);
    Insert("api high");
    Insert("api low", GL_DEBUG_SOURCE_API_ARB, GL_DEBUG_TYPE_OTHER_ARB, GL_DEBUG_SEVERITY_LOW_ARB);
    Insert("shader", GL_DEBUG_SOURCE_SHADER_COMPILER_ARB);
    EXPECT_EQ(FetchAll(), (std::vector<std::string>{"shader"}));

    // Any other byte than 1 is off: the table holds the low byte of the argument.
    braxglDebugMessageControlARB(GL_DEBUG_SOURCE_WINDOW_SYSTEM_ARB, GL_DEBUG_TYPE_ERROR_ARB,
                                 GL_DEBUG_SEVERITY_HIGH_ARB, 0, nullptr, 2);
    Insert("window system", GL_DEBUG_SOURCE_WINDOW_SYSTEM_ARB);
    // The next message with those values is dropped.
    EXPECT_TRUE(FetchAll().empty());
}

TEST_F(DebugOutput, IgnoresValuesOutsideTheTable)
{
    uint8_t before[sizeof state.enabled];
    std::memcpy(before, state.enabled, sizeof before);
    // A control call with any of these changes nothing, and an insert carrying one is never
    // logged.
    const GLenum outside[] = {0, 0x8245, 0x824C + 0x1000, 0x9149, 0xFFFFFFFFu};
    for (GLenum value : outside)
    {
        SCOPED_TRACE(value);
        braxglDebugMessageControlARB(value, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, 0);
        braxglDebugMessageControlARB(GL_DONT_CARE, value, GL_DONT_CARE, 0, nullptr, 0);
        braxglDebugMessageControlARB(GL_DONT_CARE, GL_DONT_CARE, value, 0, nullptr, 0);
        EXPECT_EQ(std::memcmp(before, state.enabled, sizeof before), 0);
        Insert("source", value);
        Insert("type", GL_DEBUG_SOURCE_API_ARB, value);
        Insert("severity", GL_DEBUG_SOURCE_API_ARB, GL_DEBUG_TYPE_ERROR_ARB, value);
    }
    // GL_DONT_CARE selects everything in control calls but is not a valid source for a message.
    Insert("don't care is no message value", GL_DONT_CARE);
    EXPECT_EQ(state.loggedCount, 0);
}

TEST_F(DebugOutput, GivesMessagesToTheCallbackInsteadOfTheLog)
{
    int user = 0;
    braxglDebugMessageCallbackARB(&Callback, &user);
    // Length -1 reaches the callback unchanged.
    braxglDebugMessageInsertARB(GL_DEBUG_SOURCE_THIRD_PARTY_ARB, GL_DEBUG_TYPE_PORTABILITY_ARB, 42,
                                GL_DEBUG_SEVERITY_MEDIUM_ARB, -1, "portable");
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].source, static_cast<GLenum>(GL_DEBUG_SOURCE_THIRD_PARTY_ARB));
    EXPECT_EQ(delivered[0].type, static_cast<GLenum>(GL_DEBUG_TYPE_PORTABILITY_ARB));
    EXPECT_EQ(delivered[0].id, 42u);
    EXPECT_EQ(delivered[0].severity, static_cast<GLenum>(GL_DEBUG_SEVERITY_MEDIUM_ARB));
    EXPECT_EQ(delivered[0].length, -1);
    EXPECT_EQ(delivered[0].text, "portable");
    EXPECT_EQ(delivered[0].userParam, &user);
    EXPECT_EQ(state.loggedCount, 0);

    // A filtered message reaches no one; without a callback the log takes them again.
    Insert("low", GL_DEBUG_SOURCE_API_ARB, GL_DEBUG_TYPE_ERROR_ARB, GL_DEBUG_SEVERITY_LOW_ARB);
    EXPECT_EQ(delivered.size(), 1u);
    braxglDebugMessageCallbackARB(nullptr, nullptr);
    Insert("logged");
    EXPECT_EQ(FetchAll(), (std::vector<std::string>{"logged"}));
}

TEST_F(DebugOutput, DropsThe65thMessageAndReusesAFetchedSlot)
{
    // The log holds 64 messages; the 65th is dropped rather than replacing the oldest.
    for (int i = 0; i < 65; ++i)
        Insert("message " + std::to_string(i));
    EXPECT_EQ(state.loggedCount, 64);
    char buffer[64];
    ASSERT_EQ(braxglGetDebugMessageLogARB(1, sizeof buffer, nullptr, nullptr, nullptr, nullptr, nullptr, buffer), 1u);
    EXPECT_STREQ(buffer, "message 0");
    Insert("after the first was fetched");
    EXPECT_EQ(state.loggedCount, 64);
    // The fetched slot is reused, yet fetching still follows arrival order: messages 1 to 63, then
    // the new one.
    EXPECT_STREQ(state.messages[0].text, "after the first was fetched");
    std::vector<std::string> texts = FetchAll();
    ASSERT_EQ(texts.size(), 64u);
    EXPECT_EQ(texts.front(), "message 1");
    EXPECT_EQ(texts[62], "message 63");
    EXPECT_EQ(texts.back(), "after the first was fetched");
}

TEST_F(DebugOutput, FetchesWhatFitsTheBufferAndEverythingWithoutOne)
{
    for (const char* text : {"0123456789", "abcdefghij", "ABCDEFGHIJ"})
        braxglDebugMessageInsertARB(GL_DEBUG_SOURCE_API_ARB, GL_DEBUG_TYPE_ERROR_ARB, 7, GL_DEBUG_SEVERITY_HIGH_ARB,
                                    -1, text);
    GLenum sources[4] = {};
    GLuint ids[4] = {};
    GLsizei lengths[4] = {};
    // Each 10-character text needs 11 bytes with its terminator. Two take 22 of 25 bytes and a
    // third would need 33, so the fetch stops at two and leaves one in the log.
    char log[25];
    EXPECT_EQ(braxglGetDebugMessageLogARB(64, sizeof log, sources, nullptr, ids, nullptr, lengths, log), 2u);
    EXPECT_STREQ(log, "0123456789");
    EXPECT_STREQ(log + 11, "abcdefghij");
    EXPECT_EQ(lengths[0], 11);
    EXPECT_EQ(lengths[1], 11);
    // Entries past the fetched messages are left as they were.
    EXPECT_EQ(lengths[2], 0);
    EXPECT_EQ(sources[1], static_cast<GLenum>(GL_DEBUG_SOURCE_API_ARB));
    EXPECT_EQ(ids[1], 7u);
    EXPECT_EQ(state.loggedCount, 1);

    for (const char* text : {"second", "third"})
        braxglDebugMessageInsertARB(GL_DEBUG_SOURCE_API_ARB, GL_DEBUG_TYPE_ERROR_ARB, 0, GL_DEBUG_SEVERITY_HIGH_ARB,
                                    -1, text);
    // With no buffer and size 0, every message is removed and counted, and nothing is copied.
    EXPECT_EQ(braxglGetDebugMessageLogARB(64, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 3u);
    EXPECT_EQ(state.loggedCount, 0);
    EXPECT_EQ(braxglGetDebugMessageLogARB(64, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0u);
}

TEST_F(DebugOutput, TellsTheOldestMessagesLengthWithItsTerminator)
{
    // The length is 0 while the log is empty.
    EXPECT_EQ(state.nextMessageLength, 0);
    // A length cuts the text; a length past the terminator keeps only the text.
    braxglDebugMessageInsertARB(GL_DEBUG_SOURCE_API_ARB, GL_DEBUG_TYPE_ERROR_ARB, 0, GL_DEBUG_SEVERITY_HIGH_ARB, 4,
                                "cut here");
    braxglDebugMessageInsertARB(GL_DEBUG_SOURCE_API_ARB, GL_DEBUG_TYPE_ERROR_ARB, 0, GL_DEBUG_SEVERITY_HIGH_ARB, 500,
                                "short");
    // "cut " is kept as 4 characters, 5 with its terminator; length 500 on "short" stops at its
    // terminator, giving 6 for the next message.
    EXPECT_EQ(state.nextMessageLength, 5);

    char exact[5];
    // Size 4 is less than the 5 needed, so nothing is fetched and the message stays.
    EXPECT_EQ(braxglGetDebugMessageLogARB(1, 4, nullptr, nullptr, nullptr, nullptr, nullptr, exact), 0u);
    EXPECT_EQ(braxglGetDebugMessageLogARB(1, sizeof exact, nullptr, nullptr, nullptr, nullptr, nullptr, exact), 1u);
    EXPECT_STREQ(exact, "cut ");
    EXPECT_EQ(state.nextMessageLength, 6);
    char rest[6];
    GLsizei length = 0;
    EXPECT_EQ(braxglGetDebugMessageLogARB(1, sizeof rest, nullptr, nullptr, nullptr, nullptr, &length, rest), 1u);
    EXPECT_STREQ(rest, "short");
    EXPECT_EQ(length, 6);
    EXPECT_EQ(state.nextMessageLength, 0);
}

TEST_F(DebugOutput, DoesNothingOnAThreadWithoutAContext)
{
    context.callHook = &Hook;
    EXPECT_EQ(braxglGetCallHook(), &Hook);
    Insert("kept");
    // Leaves the calling thread without a context of its own.
    context.ownerThread = 0;

    EXPECT_EQ(braxglGetCallHook(), nullptr);
    Insert("dropped");
    braxglDebugMessageCallbackARB(&Callback, nullptr);
    braxglDebugMessageControlARB(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, 0);
    EXPECT_EQ(braxglGetDebugMessageLogARB(64, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0u);
    EXPECT_EQ(state.callback, nullptr);
    // The checked table entry is still on, so the control call was ignored.
    EXPECT_EQ(state.enabled[5][5][2], 1);
    EXPECT_EQ(state.loggedCount, 1);

    // Nor without any context at all.
    braxglCurrentContext = nullptr;
    // Leaves the list empty, so the lookup has nothing to search.
    BraxGLContextList_Free();
    EXPECT_EQ(braxglGetCallHook(), nullptr);
    Insert("dropped");
    EXPECT_EQ(state.loggedCount, 1);
}
