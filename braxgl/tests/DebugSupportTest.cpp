/*
 * Checks the library's names for error codes and framebuffer statuses, and its bounded formatter.
 */
#include <braxgl/Debug.h>

#include <gtest/gtest.h>

#include <string>

TEST(DebugSupport, NamesErrorsAndFramebufferStatuses)
{
    struct Case
    {
        GLenum value;
        const char* name;
    };
    // Values without a name fall back to "Unknown Error"; statuses fall back to "Unknown", and two
    // statuses keep their _EXT names.
    const Case errors[] = {{0, "GL_NO_ERROR"},          {0x500, "GL_INVALID_ENUM"},  {0x501, "GL_INVALID_VALUE"},
                           {0x502, "GL_INVALID_OPERATION"}, {0x505, "GL_OUT_OF_MEMORY"}, {0x503, "Unknown Error"},
                           {0x504, "Unknown Error"},     {0x506, "Unknown Error"}};
    for (const Case& c : errors)
        EXPECT_STREQ(braxglGetErrorString(c.value), c.name) << c.value;
    const Case statuses[] = {{0x8CD5, "GL_FRAMEBUFFER_COMPLETE"},
                             {0x8CD6, "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT"},
                             {0x8CD7, "GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT"},
                             {0x8CD8, "Unknown"},
                             {0x8CD9, "GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT"},
                             {0x8CDA, "GL_FRAMEBUFFER_INCOMPLETE_FORMATS_EXT"},
                             {0x8CDB, "GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER"},
                             {0x8CDC, "GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER"},
                             {0x8CDD, "GL_FRAMEBUFFER_UNSUPPORTED"},
                             {0, "Unknown"}};
    for (const Case& c : statuses)
        EXPECT_STREQ(braxglGetFramebufferStatusString(c.value), c.name) << c.value;
}

TEST(DebugSupport, FormatsIntoABoundedBuffer)
{
    std::string text(2000, 'x');
    char buffer[1024];
    // Overflow returns -1 but still writes size minus one characters and a terminator: 1023 of
    // 2000.
    EXPECT_EQ(braxglSnprintf(buffer, sizeof buffer, "%s", text.c_str()), -1);
    EXPECT_EQ(std::string(buffer), text.substr(0, 1023));

    char small[8];
    EXPECT_EQ(braxglSnprintf(small, sizeof small, "%s in %s.", "A", "glX"), -1);
    EXPECT_STREQ(small, "A in gl");
    // 6 characters and a terminator fit in 8, so the length comes back.
    EXPECT_EQ(braxglSnprintf(small, sizeof small, "%d", 123456), 6);
    EXPECT_STREQ(small, "123456");
    // 7 characters exactly fill 8 bytes with the terminator; one more returns -1 and keeps the
    // first 7.
    EXPECT_EQ(braxglSnprintf(small, sizeof small, "%s", "1234567"), 7);
    EXPECT_EQ(braxglSnprintf(small, sizeof small, "%s", "12345678"), -1);
    EXPECT_STREQ(small, "1234567");

    // A null buffer of size 0 returns the length needed: 15 + 4 + 13 + 1 = 33.
    EXPECT_EQ(braxglSnprintf(nullptr, 0, "%s in %s.", "GL_INVALID_ENUM", "glBindTexture"), 33);
    // Caller errors write nothing.
    EXPECT_EQ(braxglSnprintf(nullptr, 5, "%s", "text"), -1);
    small[0] = '?';
    // A buffer of size 0 returns -1 and is left unchanged.
    EXPECT_EQ(braxglSnprintf(small, 0, "%s", "text"), -1);
    EXPECT_EQ(small[0], '?');
}
