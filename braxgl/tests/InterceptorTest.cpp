/*
 * Checks the interceptors for glGetIntegerv, glGetFloatv, glGetDoublev, glGetBooleanv,
 * glGetPointerv, glEnable, glDisable and glIsEnabled. While the current context emulates debug
 * output and is owned by the calling thread, they answer debug-output names from the context
 * record. Otherwise they call the fake driver, whose calls list records each call in order. Before
 * each test, the fixture makes its own record current and registers it in the context list.
 */
#include <braxgl/Enums.h>

#include "ContextList.h"
#include "FakeDriver.h"
#include "Interceptors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    void BRAXGL_APIENTRY Callback(GLenum, GLenum, GLuint, GLenum, GLsizei, const GLchar*, const void*)
    {
    }

    class Interceptors : public ::testing::Test
    {
    protected:
        FakeDriver driver;
        BraxGLcontext context = {};

        // The debug-output limits and counts get distinct values, so each query shows which field
        // answered it.
        void SetUp() override
        {
            context.ownerThread = braxglCurrentThreadId();
            context.debugEmulation = 1;
            context.debugOutput.maxMessageLength = 1024;
            context.debugOutput.maxLoggedMessages = 64;
            context.debugOutput.loggedCount = 2;
            context.debugOutput.nextMessageLength = 11;
            braxglCurrentContext = &context;
            ASSERT_TRUE(BraxGLContextList_Reset());
            ASSERT_TRUE(BraxGLContextList_AppendCurrent());
        }
    };
}

TEST_F(Interceptors, AnswerTheEmulatedStateThemselves)
{
    GLint integer = 0;
    braxglGetIntegerv(GL_MAX_DEBUG_MESSAGE_LENGTH_ARB, &integer);
    EXPECT_EQ(integer, 1024);
    braxglGetIntegerv(GL_DEBUG_LOGGED_MESSAGES_ARB, &integer);
    EXPECT_EQ(integer, 2);
    GLfloat number = 0;
    braxglGetFloatv(GL_DEBUG_NEXT_LOGGED_MESSAGE_LENGTH_ARB, &number);
    EXPECT_EQ(number, 11.0f);
    GLdouble wide = 0;
    braxglGetDoublev(GL_MAX_DEBUG_MESSAGE_LENGTH_ARB, &wide);
    EXPECT_EQ(wide, 1024.0);
    GLboolean flag = 0;
    braxglGetBooleanv(GL_MAX_DEBUG_MESSAGE_LENGTH_ARB, &flag);
    // A nonzero limit of 1024 reads back as true through the boolean getter.
    EXPECT_EQ(flag, 1);

    braxglEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS_ARB);
    EXPECT_EQ(braxglIsEnabled(GL_DEBUG_OUTPUT_SYNCHRONOUS_ARB), 1);
    braxglDisable(GL_DEBUG_OUTPUT_SYNCHRONOUS_ARB);
    EXPECT_EQ(braxglIsEnabled(GL_DEBUG_OUTPUT_SYNCHRONOUS_ARB), 0);

    int user = 0;
    context.debugOutput.callback = &Callback;
    context.debugOutput.userParam = &user;
    void* pointer = nullptr;
    braxglGetPointerv(GL_DEBUG_CALLBACK_FUNCTION_ARB, &pointer);
    EXPECT_EQ(pointer, reinterpret_cast<void*>(&Callback));
    braxglGetPointerv(GL_DEBUG_CALLBACK_USER_PARAM_ARB, &pointer);
    EXPECT_EQ(pointer, &user);

    // With a null destination the query goes to the driver. Every earlier query was answered
    // locally, so this is the only driver call.
    braxglGetIntegerv(GL_MAX_DEBUG_MESSAGE_LENGTH_ARB, nullptr);
    EXPECT_EQ(driver.calls, (std::vector<std::string>{"glGetIntegerv"}));
}

TEST_F(Interceptors, PassEverythingElseToTheDriver)
{
    GLint integer = 0;
    braxglGetIntegerv(GL_DEPTH_TEST, &integer);
    // The 7 comes from the fake driver, not from the context record.
    EXPECT_EQ(integer, 7);
    braxglEnable(GL_DEPTH_TEST);
    braxglIsEnabled(GL_DEPTH_TEST);
    // The synchronous state goes to the driver through the getters.
    GLboolean flag = 1;
    braxglGetBooleanv(GL_DEBUG_OUTPUT_SYNCHRONOUS_ARB, &flag);
    // glEnable, glDisable and glIsEnabled emulate this name, but the getters do not, so the 0 is
    // the driver's answer.
    EXPECT_EQ(flag, 0);

    // Outside emulation the debug-output names go to the driver too.
    context.debugEmulation = 0;
    braxglEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS_ARB);
    braxglIsEnabled(GL_DEBUG_OUTPUT_SYNCHRONOUS_ARB);
    braxglGetFloatv(GL_MAX_DEBUG_MESSAGE_LENGTH_ARB, nullptr);
    // glEnable went to the driver, so the emulated flag is untouched.
    EXPECT_EQ(context.debugOutput.synchronous, 0);

    // A thread without a context of its own is not emulated for.
    context.debugEmulation = 1;
    context.ownerThread = 0;
    // The owner no longer matches the calling thread, so this glDisable goes to the driver despite
    // emulation.
    braxglDisable(GL_DEBUG_OUTPUT_SYNCHRONOUS_ARB);

    // Every call in this test reaches the driver, in exactly this order.
    EXPECT_EQ(driver.calls, (std::vector<std::string>{"glGetIntegerv", "glEnable", "glIsEnabled", "glGetBooleanv",
                                                      "glEnable", "glIsEnabled", "glGetFloatv", "glDisable"}));
}

TEST_F(Interceptors, DoNothingWhenTheDriverLacksTheFunction)
{
    driver.missing = {"glIsEnabled", "glGetDoublev"};
    // When the driver lacks the function, glIsEnabled yields 0 and glGetDoublev leaves the
    // destination as it was.
    EXPECT_EQ(braxglIsEnabled(GL_DEPTH_TEST), 0);
    GLdouble value = 3;
    braxglGetDoublev(GL_DEPTH_TEST, &value);
    EXPECT_EQ(value, 3.0);
}
