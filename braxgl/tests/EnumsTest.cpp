#include <braxgl/braxgl.h>

#include <gtest/gtest.h>

// The generated constants keep the registry's values and widths.
TEST(Enums, CarryTheRegistrysValues)
{
    EXPECT_EQ(GL_TEXTURE_2D, 0x0DE1);
    EXPECT_EQ(GL_QUADS, 0x0007);  // removed from the core profile, still defined
    EXPECT_EQ(GL_FRAMEBUFFER_EXT, 0x8D40);
    EXPECT_EQ(GL_DEBUG_OUTPUT_SYNCHRONOUS_ARB, 0x8242);
    EXPECT_EQ(GL_TEXTURE_MAX_ANISOTROPY_EXT, 0x84FE);
    EXPECT_EQ(WGL_CONTEXT_MAJOR_VERSION_ARB, 0x2091);
    EXPECT_EQ(WGL_CONTEXT_ES2_PROFILE_BIT_EXT, 0x4);
    EXPECT_EQ(GL_INVALID_INDEX, 0xFFFFFFFFu);
    EXPECT_EQ(GL_TIMEOUT_IGNORED, 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(sizeof(GL_TIMEOUT_IGNORED), sizeof(GLuint64));
}
