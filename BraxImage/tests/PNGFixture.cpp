/*
 * Writes small PNG files for the tests from a Description through libpng's write API. WriteFile
 * checks that the packed rows match width, channels, bit depth and height before it creates the
 * file, then hands the open FILE to WritePNG and closes it. The header-only variant writes the
 * header chunks followed by a deliberately cut-off data chunk. WriteBytes and ReadBytes copy raw
 * bytes to and from files so that tests can damage them.
 */
#include "PNGFixture.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace PNGFixture
{
    namespace
    {
        // Any count other than 1, 2 or 3 gives RGBA, so 4 is not the only count that does.
        int ColourTypeOf(int channels)
        {
            switch (channels)
            {
            case 1:
                return PNG_COLOR_TYPE_GRAY;
            case 2:
                return PNG_COLOR_TYPE_GRAY_ALPHA;
            case 3:
                return PNG_COLOR_TYPE_RGB;
            default:
                return PNG_COLOR_TYPE_RGBA;
            }
        }

        // A palette image counts as one channel because each pixel stores one index.
        size_t RowBytesOf(const Description& description)
        {
            int channels = 0;
            switch (description.colourType)
            {
            case PNG_COLOR_TYPE_GRAY:
            case PNG_COLOR_TYPE_PALETTE:
                channels = 1;
                break;
            case PNG_COLOR_TYPE_GRAY_ALPHA:
                channels = 2;
                break;
            case PNG_COLOR_TYPE_RGB:
                channels = 3;
                break;
            default:
                channels = 4;
                break;
            }
            // Rounds the bits up to whole bytes. A width-3, 2-bit palette row is 3*1*2 = 6 bits,
            // and (6+7)/8 gives 1 byte. A width-1, 16-bit RGB row is 48 bits, and (48+7)/8 gives 6
            // bytes.
            return (static_cast<size_t>(description.width) * channels * description.bitDepth + 7) / 8;
        }

        // Kept apart from the C++ objects of the callers: libpng leaves by long jump.
        bool WritePNG(FILE* file, const Description& description, bool headerOnly)
        {
            // With no error callbacks installed, libpng reports errors by long-jumping to the
            // buffer that is set just below.
            png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
            if (png == nullptr)
                return false;
            png_infop info = png_create_info_struct(png);
            // setjmp returns nonzero only when libpng jumps back after an error. Both paths free
            // what was created and report failure.
            if (info == nullptr || setjmp(png_jmpbuf(png)))
            {
                png_destroy_write_struct(&png, &info);
                return false;
            }
            png_init_io(png, file);
            png_set_IHDR(png, info, description.width, description.height, description.bitDepth,
                         description.colourType,
                         description.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                         PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
            if (!description.palette.empty())
            {
                // Only whole triples count, so one or two bytes left at the end are ignored.
                std::vector<png_color> colours(description.palette.size() / 3);
                for (size_t i = 0; i < colours.size(); ++i)
                    colours[i] = {description.palette[3 * i], description.palette[3 * i + 1],
                                  description.palette[3 * i + 2]};
                png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
            }
            if (!description.transparency.empty())
                png_set_tRNS(png, info, description.transparency.data(),
                             static_cast<int>(description.transparency.size()), nullptr);
            png_write_info(png, info);
            if (headerOnly)
            {
                // Readers take the header in up to the first image data chunk: give them
                // the start of one, cut short.
                static const uint8_t imageDataStart[] = {0, 0, 0, 2, 'I', 'D', 'A', 'T', 0x78, 0x9C};
                // The flush pushes the header that libpng still holds in its buffer into the file,
                // so it lands before the raw bytes written next.
                png_write_flush(png);
                std::fwrite(imageDataStart, 1, sizeof(imageDataStart), file);
            }
            else
            {
                std::vector<png_bytep> rowPointers(description.height);
                const size_t rowBytes = RowBytesOf(description);
                for (uint32_t row = 0; row < description.height; ++row)
                    rowPointers[row] = const_cast<png_bytep>(description.rows.data()) + row * rowBytes;
                png_write_image(png, rowPointers.data());
                // Finishes the image and writes the closing chunk.
                png_write_end(png, nullptr);
            }
            png_destroy_write_struct(&png, &info);
            return true;
        }

        bool WriteFile(const std::string& path, const Description& description, bool headerOnly)
        {
            // Example: a 3x2 8-bit RGB image needs 9*2 = 18 bytes. Any other size fails here,
            // before a file is created. A header-only file skips this check because it has no
            // rows.
            if (!headerOnly && description.rows.size() != RowBytesOf(description) * description.height)
                return false;
            FILE* file = std::fopen(path.c_str(), "wb");
            if (file == nullptr)
                return false;
            bool written = WritePNG(file, description, headerOnly);
            // The file is closed even when writing failed. A failed close also fails the call.
            return std::fclose(file) == 0 && written;
        }
    }

    Description EightBit(uint32_t width, uint32_t height, int channels, const std::vector<uint8_t>& rows)
    {
        // The result is not interlaced and has no palette or transparency.
        Description description{width, height, ColourTypeOf(channels), 8, false, rows, {}, {}};
        return description;
    }

    bool Write(const std::string& path, const Description& description)
    {
        return WriteFile(path, description, false);
    }

    bool WriteHeaderOnly(const std::string& path, uint32_t width, uint32_t height)
    {
        Description description{width, height, PNG_COLOR_TYPE_RGBA, 8, false, {}, {}, {}};
        return WriteFile(path, description, true);
    }

    bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
    {
        // trunc replaces any earlier content. The result is the stream's state after the write.
        std::ofstream stream(path, std::ios::binary | std::ios::trunc);
        stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return static_cast<bool>(stream);
    }

    std::vector<uint8_t> ReadBytes(const std::string& path)
    {
        std::ifstream stream(path, std::ios::binary);
        // A file that is missing or cannot be opened gives an empty vector.
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    }

}
