/*
 * Checks the library's error record: a later post replaces an earlier one, a 5000-character
 * argument survives formatting whole, the record is handed out once, and the format text is read
 * as printf format.
 */
#include "Error.h"

#include <gtest/gtest.h>

#include <string>

TEST(Error, KeepsTheLastPostedRecordAndHandsItOutOnce)
{
    // Drains any record left by earlier tests, so the first read below sees only this test's
    // posts.
    while (braxglGetLastError() != nullptr)
    {
    }
    braxglPostError("first", 1, "%s", "dropped");
    std::string longText(5000, 'x');
    braxglPostError("braxglStartup", 1, "Requesting OpenGL version %d.%d, %s", 4, 3, longText.c_str());

    BraxGLerror* error = braxglGetLastError();
    ASSERT_NE(error, nullptr);
    EXPECT_STREQ(error->functionName, "braxglStartup");
    EXPECT_EQ(std::string(error->message), "Requesting OpenGL version 4.3, " + longText);
    EXPECT_EQ(error->code, 1);
    EXPECT_EQ(braxglGetLastError(), nullptr);

    braxglPostError("again", 1, "%%");
    error = braxglGetLastError();
    ASSERT_NE(error, nullptr);
    EXPECT_STREQ(error->message, "%");
    braxglFreeLastError();
}
