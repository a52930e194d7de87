/*
 * Writes RGBA test pictures as PNG files with libpng, and gives each test process a temporary
 * folder of its own for such files. WriteTestPNG checks the buffer size and points a row table
 * into the caller's bytes; WritePNG then encodes those rows into the opened file. TestFilePath
 * creates the folder on every call, and the folder is deleted when the process exits.
 */
#include "TestPNG.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace
{
    // No C++ object with a destructor lives in here: libpng leaves by long jump.
    bool WritePNG(FILE* file, uint32_t width, uint32_t height, png_bytep* rows)
    {
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        if (png == nullptr)
            return false;
        png_infop info = png_create_info_struct(png);
        // If a later libpng call fails, it jumps back here and setjmp returns nonzero. Both
        // structures are then freed and false is returned.
        if (info == nullptr || setjmp(png_jmpbuf(png)))
        {
            png_destroy_write_struct(&png, &info);
            return false;
        }
        png_init_io(png, file);
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        png_write_image(png, rows);
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        return true;
    }
}

bool WriteTestPNG(const std::string& path, uint32_t width, uint32_t height, const std::vector<uint8_t>& rgbaRows)
{
    // For example, 4 by 4 needs exactly 64 bytes. Any other size is refused before a file is
    // opened.
    if (rgbaRows.size() != static_cast<size_t>(width) * height * 4)
        return false;
    std::vector<png_bytep> rows(height);
    for (uint32_t row = 0; row < height; ++row)
        rows[row] = const_cast<png_bytep>(rgbaRows.data()) + static_cast<size_t>(row) * width * 4;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = WritePNG(file, width, height, rows.data());
    // The close result is checked as well, since buffered bytes are only written out then.
    return std::fclose(file) == 0 && written;
}

namespace
{
    // The folder goes with the process that made it.
    struct TestFolder
    {
        std::filesystem::path path;

        // The process id keeps the folders of test processes running side by side apart.
        TestFolder()
            : path(std::filesystem::temp_directory_path() / ("braxengine-tests-" + std::to_string(getpid())))
        {
        }

        ~TestFolder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(this->path, ignored);
        }
    };
}

std::string TestFilePath(const char* name)
{
    // A function-local static is built on the first call and destroyed at exit, and its destructor
    // removes the folder and everything in it.
    static TestFolder folder;
    std::filesystem::create_directories(folder.path);
    return (folder.path / name).string();
}
