/*
 * Pixel formats are 32-bit codes whose fields are read back by shift and mask, so a layout needs
 * no lookup table. MakeImageFormat and the three getters share the packing described below, and
 * the bytes per pixel is the product of two of those fields. For example, RGB16F holds 3
 * components of 2 bytes each, so GetBytesPerPixel gives 6.
 */
#pragma once

#include <cstdint>

namespace BraxImage
{
    // A format code packs the layout of one pixel:
    // components << 24 | bytes per component << 16 | kind << 8, the low byte 0.
    enum ImageFormat : uint32_t
    {
        ImageFormat_None = 0,
        ImageFormat_R8 = 0x1010100,
        ImageFormat_R16F = 0x1020200,
        ImageFormat_R32F = 0x1040200,
        ImageFormat_RG8 = 0x2010100,
        ImageFormat_RG16F = 0x2020200,
        ImageFormat_RG32F = 0x2040200,
        ImageFormat_RGB8 = 0x3010100,
        ImageFormat_RGB16F = 0x3020200,
        ImageFormat_RGB32F = 0x3040200,
        ImageFormat_RGBA8 = 0x4010100,
        ImageFormat_RGBA16 = 0x4020100,
        ImageFormat_RGBA16F = 0x4020200,
        ImageFormat_RGBA32 = 0x4040100,
        ImageFormat_RGBA32F = 0x4040200,
        ImageFormat_Depth16 = 0x1020300,
        ImageFormat_Depth24 = 0x1030300,
        ImageFormat_Depth32 = 0x1040300,
        ImageFormat_Depth24Stencil8 = 0x2040400,
    };

    enum ImageFormatKind : uint32_t
    {
        ImageFormatKind_None = 0,
        ImageFormatKind_UnsignedInteger = 1,
        ImageFormatKind_Float = 2,
        ImageFormatKind_Depth = 3,
        ImageFormatKind_DepthStencil = 4,
    };

    // Each field is masked to one byte before it is shifted, so an argument above 255 keeps only
    // its low 8 bits and cannot spill into the next field. MakeImageFormat(4, 1,
    // ImageFormatKind_UnsignedInteger) gives 4 << 24 | 1 << 16 | 1 << 8, which is the code of
    // ImageFormat_RGBA8.
    constexpr ImageFormat MakeImageFormat(uint32_t components, uint32_t bytesPerComponent, ImageFormatKind kind)
    {
        return static_cast<ImageFormat>((components & 0xFF) << 24 | (bytesPerComponent & 0xFF) << 16 |
                                        (static_cast<uint32_t>(kind) & 0xFF) << 8);
    }

    constexpr uint32_t GetComponentCount(ImageFormat format)
    {
        return static_cast<uint32_t>(format) >> 24;
    }

    constexpr uint32_t GetBytesPerComponent(ImageFormat format)
    {
        return (static_cast<uint32_t>(format) >> 16) & 0xFF;
    }

    constexpr ImageFormatKind GetFormatKind(ImageFormat format)
    {
        return static_cast<ImageFormatKind>((static_cast<uint32_t>(format) >> 8) & 0xFF);
    }

    // Format 0 has no layout; its pixels count as one byte so that a buffer of
    // unknown layout still has a size.
    constexpr uint32_t GetBytesPerPixel(ImageFormat format)
    {
        return format == ImageFormat_None ? 1 : GetComponentCount(format) * GetBytesPerComponent(format);
    }
}
