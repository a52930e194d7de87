/*
 * Checks that Renderer's internal-format, pixel-format and pixel-type lookups agree for each image
 * format code in a table, including codes outside it, which must fall back to RGBA8 with unsigned
 * bytes.
 */
#include <BraxEngine/Renderer.h>

#include <BraxImage/ImageFormat.h>

#include <braxgl/braxgl.h>

#include <gtest/gtest.h>

using BraxEngine::Renderer;

TEST(RendererFormatTest, ImageFormatsMapToTheirGLFormats)
{
    // One image format code with the three GL values its lookups must return.
    struct Case
    {
        uint32_t format;
        GLenum internalFormat;
        GLenum pixelFormat;
        GLenum type;
    };
    // Depth formats expect GL_FLOAT as their type; only the depth-stencil row uses the packed 24_8
    // type.
    const Case cases[] = {
        {0x1010100, GL_R8, GL_RED, GL_UNSIGNED_BYTE},
        {0x1020200, GL_R16F, GL_RED, GL_FLOAT},
        {0x1040200, GL_R32F, GL_RED, GL_FLOAT},
        {0x2010100, GL_RG8, GL_RG, GL_UNSIGNED_BYTE},
        {0x2020200, GL_RG16F, GL_RG, GL_FLOAT},
        {0x2040200, GL_RG32F, GL_RG, GL_FLOAT},
        {0x3010100, GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE},
        {0x3020200, GL_RGB16F, GL_RGB, GL_FLOAT},
        {0x3040200, GL_RGB32F, GL_RGB, GL_FLOAT},
        {0x4010100, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE},
        {0x4020100, GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT},
        {0x4020200, GL_RGBA16F, GL_RGBA, GL_FLOAT},
        // An unsigned-integer texture takes integer pixels only.
        {0x4040100, GL_RGBA32UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT},
        {0x4040200, GL_RGBA32F, GL_RGBA, GL_FLOAT},
        {0x1020300, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_FLOAT},
        {0x1030300, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_FLOAT},
        {0x1040300, GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT, GL_FLOAT},
        {0x2040400, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8},
        // Codes outside the table are RGBA8.
        {0, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE},
        {0x3040100, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE},
        {0xFFFFFFFF, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE},
    };
    for (const Case& c : cases)
    {
        // The code is printed in hex so a failure names its row.
        SCOPED_TRACE(testing::Message() << std::hex << c.format);
        // All three lookups are checked for every code, so a code mapped in one lookup but not the
        // others fails.
        EXPECT_EQ(Renderer::GetGLInternalFormat(c.format), c.internalFormat);
        EXPECT_EQ(Renderer::GetGLFormat(c.format), c.pixelFormat);
        EXPECT_EQ(Renderer::GetGLType(c.format), c.type);
    }
}
