/*
 * Decodes a PNG stream through libpng in three calls that must come in this order. ReadSignature
 * checks the first 8 bytes. ReadHeader creates libpng's structures, asks for 8-bit conversions and
 * records the converted width, height, format and row size. ReadRows then decodes every row into a
 * caller's buffer. A libpng error reaches OnError, which stores the message and long-jumps back to
 * the setjmp in ReadHeader or ReadRows, which then return false. The destructor releases libpng's
 * structures once they exist.
 */
#include "PNGReader.h"

#include <csetjmp>
#include <cstring>

namespace BraxImage
{
    PNGReader::PNGReader(FILE* file)
        : file(file), png(nullptr), info(nullptr), endInfo(nullptr), width(0), height(0),
          format(ImageFormat_None), rowBytes(0), passCount(1)
    {
        this->errorText[0] = '\0';
    }

    PNGReader::~PNGReader()
    {
        // png stays null until CreateStructures succeeds, so a reader that failed at the signature
        // has nothing to destroy.
        if (this->png != nullptr)
            png_destroy_read_struct(&this->png, &this->info, &this->endInfo);
    }

    void PNGReader::OnError(png_structp png, png_const_charp message)
    {
        // The pointer is the reader that CreateStructures passed to png_create_read_struct.
        PNGReader* reader = static_cast<PNGReader*>(png_get_error_ptr(png));
        reader->SetError(message);
        // The handler must not return to libpng. It jumps to the setjmp last armed on this png
        // structure.
        png_longjmp(png, 1);
    }

    void PNGReader::OnWarning(png_structp, png_const_charp)
    {
        // Warnings (a damaged ancillary chunk, say) do not stop decoding and would
        // only clutter standard error.
    }

    void PNGReader::SetError(const char* text)
    {
        std::snprintf(this->errorText, sizeof(this->errorText), "%s", text != nullptr ? text : "");
    }

    bool PNGReader::CreateStructures()
    {
        // Passing this makes the reader the error pointer that OnError fetches back.
        this->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, OnError, OnWarning);
        if (this->png == nullptr)
        {
            SetError("libpng could not create its read structure");
            return false;
        }
        this->info = png_create_info_struct(this->png);
        this->endInfo = png_create_info_struct(this->png);
        if (this->info == nullptr || this->endInfo == nullptr)
        {
            SetError("libpng could not create its information structures");
            return false;
        }
        return true;
    }

    bool PNGReader::ReadSignature()
    {
        png_byte signature[SignatureSize];
        if (std::fread(signature, 1, sizeof(signature), this->file) != sizeof(signature) ||
            png_sig_cmp(signature, 0, sizeof(signature)) != 0)
        {
            SetError("not a PNG file");
            return false;
        }
        return true;
    }

    bool PNGReader::ReadHeader()
    {
        if (!CreateStructures())
            return false;
        // No object with a destructor lives in this frame: the long jump skips none.
        if (setjmp(png_jmpbuf(this->png)))
            return false;
        png_init_io(this->png, this->file);
        // ReadSignature has already consumed these bytes. libpng is told so, and it resumes after
        // them at the stream position. This is why ReadSignature must run first.
        png_set_sig_bytes(this->png, SignatureSize);
        png_read_info(this->png, this->info);
        RequestEightBitLayout();
        // This applies the requested conversions to info, so that TakeLayout reads the converted
        // channels, depth and row size rather than the file's.
        png_read_update_info(this->png, this->info);
        return TakeLayout();
    }

    void PNGReader::RequestEightBitLayout()
    {
        const int colourType = png_get_color_type(this->png, this->info);
        const int bitDepth = png_get_bit_depth(this->png, this->info);
        const bool hasTransparency = png_get_valid(this->png, this->info, PNG_INFO_tRNS) != 0;
        // Example: a 4-bit palette image with a tRNS chunk is expanded to 8-bit RGB, then gains
        // alpha, and ends as four channels, RGBA8.
        if (colourType == PNG_COLOR_TYPE_PALETTE)
            png_set_palette_to_rgb(this->png);
        if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
            png_set_expand_gray_1_2_4_to_8(this->png);
        if (hasTransparency)
            png_set_tRNS_to_alpha(this->png);
        if (bitDepth == 16)
            png_set_scale_16(this->png);
        // Two channels have no format of their own: grey with alpha becomes RGBA.
        if (colourType == PNG_COLOR_TYPE_GRAY_ALPHA || (colourType == PNG_COLOR_TYPE_GRAY && hasTransparency))
            png_set_gray_to_rgb(this->png);
        // libpng returns the number of passes, 7 for an Adam7 interlaced image and 1 otherwise.
        // ReadRows reads every row once per pass.
        this->passCount = png_set_interlace_handling(this->png);
    }

    bool PNGReader::TakeLayout()
    {
        this->width = png_get_image_width(this->png, this->info);
        this->height = png_get_image_height(this->png, this->info);
        this->rowBytes = png_get_rowbytes(this->png, this->info);
        const int channels = png_get_channels(this->png, this->info);
        switch (channels)
        {
        case 1:
            this->format = ImageFormat_R8;
            break;
        case 3:
            this->format = ImageFormat_RGB8;
            break;
        case 4:
            this->format = ImageFormat_RGBA8;
            break;
        default:
            this->format = ImageFormat_None;
            break;
        }
        // A row must be exactly one byte per channel with no padding. For example, width 3 with 3
        // channels must give 9 row bytes. Anything else means the conversions did not give an
        // 8-bit layout.
        if (this->format == ImageFormat_None || png_get_bit_depth(this->png, this->info) != 8 ||
            this->rowBytes != static_cast<size_t>(this->width) * static_cast<size_t>(channels))
        {
            SetError("the pixel layout could not be converted to 8-bit R, RGB or RGBA");
            return false;
        }
        return true;
    }

    bool PNGReader::ReadRows(uint8_t* buffer, bool flip)
    {
        if (this->png == nullptr || buffer == nullptr)
            return false;
        // A new setjmp is needed here because the one in ReadHeader belongs to a frame that has
        // already returned.
        if (setjmp(png_jmpbuf(this->png)))
            return false;
        // Interlaced images arrive in passes, each adding pixels to the rows the
        // earlier passes left in the buffer.
        for (int pass = 0; pass < this->passCount; ++pass)
        {
            for (uint32_t row = 0; row < this->height; ++row)
            {
                // Example: with height 3 and flip set, file row 0 goes to buffer row 2. Every pass
                // maps a row to the same target, so the passes build up the same buffer rows.
                const uint32_t target = flip ? this->height - 1 - row : row;
                png_read_row(this->png, buffer + static_cast<size_t>(target) * this->rowBytes, nullptr);
            }
        }
        return true;
    }
}
