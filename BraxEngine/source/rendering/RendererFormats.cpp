/*
 * Translates image format codes into the three GL enums a texture upload needs: the internal
 * format, the pixel format and the component type. Each getter looks the code up in one table by
 * linear search, so the three answers for a code always come from the same row. A code missing
 * from the table gets the RGBA8 byte row.
 */
#include <BraxEngine/Renderer.h>

#include <BraxImage/ImageFormat.h>

#include <braxgl/braxgl.h>

namespace BraxEngine
{
    namespace
    {
        // One table row: an image format code and the GL values used to store and upload it.
        struct FormatRow
        {
            uint32_t format;
            GLenum internalFormat;
            GLenum pixelFormat;
            GLenum type;
        };

        // The integer RGBA format is the unsigned-integer internal format, which
        // GL fills only from integer pixels: GL_RGBA_INTEGER, not GL_RGBA.
        const FormatRow formatRows[] = {
            {BraxImage::ImageFormat_R8, GL_R8, GL_RED, GL_UNSIGNED_BYTE},
            {BraxImage::ImageFormat_R16F, GL_R16F, GL_RED, GL_FLOAT},
            {BraxImage::ImageFormat_R32F, GL_R32F, GL_RED, GL_FLOAT},
            {BraxImage::ImageFormat_RG8, GL_RG8, GL_RG, GL_UNSIGNED_BYTE},
            {BraxImage::ImageFormat_RG16F, GL_RG16F, GL_RG, GL_FLOAT},
            {BraxImage::ImageFormat_RG32F, GL_RG32F, GL_RG, GL_FLOAT},
            {BraxImage::ImageFormat_RGB8, GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE},
            {BraxImage::ImageFormat_RGB16F, GL_RGB16F, GL_RGB, GL_FLOAT},
            {BraxImage::ImageFormat_RGB32F, GL_RGB32F, GL_RGB, GL_FLOAT},
            {BraxImage::ImageFormat_RGBA8, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE},
            {BraxImage::ImageFormat_RGBA16, GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT},
            {BraxImage::ImageFormat_RGBA16F, GL_RGBA16F, GL_RGBA, GL_FLOAT},
            {BraxImage::ImageFormat_RGBA32, GL_RGBA32UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT},
            {BraxImage::ImageFormat_RGBA32F, GL_RGBA32F, GL_RGBA, GL_FLOAT},
            {BraxImage::ImageFormat_Depth16, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_FLOAT},
            {BraxImage::ImageFormat_Depth24, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_FLOAT},
            {BraxImage::ImageFormat_Depth32, GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT, GL_FLOAT},
            {BraxImage::ImageFormat_Depth24Stencil8, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8},
        };

        // The answer for any code not in the table; Row never compares its format field.
        const FormatRow otherFormat = {0, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};

        // Returns the first row whose code matches, scanning in table order. For example, RGBA16F
        // yields GL_RGBA16F, GL_RGBA and GL_FLOAT, and an unknown code yields GL_RGBA8, GL_RGBA
        // and GL_UNSIGNED_BYTE.
        const FormatRow& Row(uint32_t format)
        {
            for (const FormatRow& row : formatRows)
                if (row.format == format)
                    return row;
            return otherFormat;
        }
    }

    unsigned int Renderer::GetGLInternalFormat(uint32_t format)
    {
        return Row(format).internalFormat;
    }

    unsigned int Renderer::GetGLFormat(uint32_t format)
    {
        return Row(format).pixelFormat;
    }

    unsigned int Renderer::GetGLType(uint32_t format)
    {
        return Row(format).type;
    }
}
