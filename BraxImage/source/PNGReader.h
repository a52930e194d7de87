#pragma once

#include <BraxImage/ImageFormat.h>

#include <png.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace BraxImage
{
    // Decodes one PNG stream with libpng into 8-bit R8, RGB8 or RGBA8 rows: palettes,
    // low and 16-bit depths, grey with alpha and transparency chunks are converted,
    // and interlaced images are assembled. libpng reports errors by long jump; every
    // libpng call here runs under setjmp, so a damaged file becomes a false result
    // with ErrorText() saying why, never an exit.
    class PNGReader
    {
    public:
        // Reads from the stream's current position; the stream stays the caller's.
        explicit PNGReader(FILE* file);
        ~PNGReader();

        PNGReader(const PNGReader&) = delete;
        PNGReader& operator=(const PNGReader&) = delete;

        // Reads the 8-byte signature: false when the stream is not a PNG file.
        bool ReadSignature();

        // After ReadSignature: sets libpng up and reads the header chunks.
        bool ReadHeader();

        // Fills the buffer (RowBytes() x Height() bytes) with every row, the file's
        // first row first, or last when flip is set. Only after ReadHeader.
        bool ReadRows(uint8_t* buffer, bool flip);

        uint32_t Width() const { return this->width; }
        uint32_t Height() const { return this->height; }
        ImageFormat Format() const { return this->format; }
        size_t RowBytes() const { return this->rowBytes; }
        const char* ErrorText() const { return this->errorText; }

    private:
        static constexpr int SignatureSize = 8;

        static void OnError(png_structp png, png_const_charp message);
        static void OnWarning(png_structp png, png_const_charp message);

        bool CreateStructures();
        void RequestEightBitLayout();
        bool TakeLayout();
        void SetError(const char* text);

        FILE* file;
        png_structp png;
        png_infop info;
        png_infop endInfo;
        uint32_t width;
        uint32_t height;
        ImageFormat format;
        size_t rowBytes;
        int passCount;
        char errorText[256];
    };
}
