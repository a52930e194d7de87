/*
 * Reads what the X server shows of a window by running xwd into a temporary file and decoding its
 * 32-bit pixels. ReadScreenshot checks the header and locates the pixels in an XwdFile, whose At
 * turns one pixel into a Colour through the channel masks. ScreenshotPixel and TakeScreenshot
 * build on it, for one pixel or for the whole image. SaveScreenshot keeps the file for a person to
 * look at, and WaitUntilViewable and SyncDisplay let a test wait for the server before it reads
 * the window.
 */
#include "Screenshot.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace
{
    bool RunXwd(unsigned long window, const std::string& path)
    {
        // The command runs through the shell, so success means its exit status was 0.
        std::string command = "xwd -silent -id " + std::to_string(window) + " -out " + path;
        return std::system(command.c_str()) == 0;
    }

    // Reads four bytes at offset as one big-endian number, the order in which XWD stores its
    // header fields.
    uint32_t BigEndian(const std::vector<unsigned char>& data, size_t offset)
    {
        return uint32_t(data[offset]) << 24 | uint32_t(data[offset + 1]) << 16 | uint32_t(data[offset + 2]) << 8 |
               uint32_t(data[offset + 3]);
    }

    // Shifts mask and pixel right until the mask's lowest bit is set, then scales the field to
    // 0..255. Mask 0xFF0000 and pixel 0x12AB34 give 0x12, which is 18. A five-bit mask 0x1F with
    // field 0x1F gives 255.
    int Channel(uint32_t pixel, uint32_t mask)
    {
        // A zero mask would never reach a set bit in the loop below, so it yields 0 instead.
        if (mask == 0)
            return 0;
        while ((mask & 1) == 0)
        {
            mask >>= 1;
            pixel >>= 1;
        }
        return static_cast<int>((pixel & mask) * 255 / mask);
    }

    // An XWD file of 32-bit pixels, its header read.
    struct XwdFile
    {
        std::vector<unsigned char> data;
        uint32_t width = 0;
        uint32_t height = 0;
        uint32_t byteOrder = 0;
        uint32_t bytesPerLine = 0;
        uint32_t masks[3] = {};
        size_t pixelsStart = 0;

        Colour At(uint32_t x, uint32_t y) const
        {
            size_t offset = this->pixelsStart + static_cast<size_t>(y) * this->bytesPerLine + static_cast<size_t>(x) * 4;
            uint32_t pixel = 0;
            for (int i = 0; i < 4; ++i)
            {
                // With byte order 0, the bytes 34 AB 12 00 give 0x0012AB34; any other value gives
                // 0x34AB1200.
                int shift = this->byteOrder == 0 ? 8 * i : 8 * (3 - i);  // 0: least significant byte first
                pixel |= uint32_t(this->data[offset + i]) << shift;
            }
            return {Channel(pixel, this->masks[0]), Channel(pixel, this->masks[1]), Channel(pixel, this->masks[2])};
        }
    };

    bool ReadScreenshot(unsigned long window, XwdFile& file, std::string& error)
    {
        char path[] = "/tmp/brax-screenshot-XXXXXX";
        // mkstemp makes a unique file, which is closed at once because xwd writes to it by path.
        int descriptor = mkstemp(path);
        if (descriptor < 0)
            return error = "no temporary file", false;
        close(descriptor);
        bool taken = RunXwd(window, path);
        std::ifstream stream(path, std::ios::binary);
        file.data.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
        // The file is removed before the result is checked, so a failure does not leave it behind.
        std::remove(path);
        // Fewer than 100 bytes cannot hold the 25 header fields.
        if (!taken || file.data.size() < 100)
            return error = "xwd took no screenshot", false;
        // The XWD header: 25 big-endian 32-bit fields, then the window name, then
        // the colour table of 12-byte entries, then the pixels.
        uint32_t headerSize = BigEndian(file.data, 0);
        file.width = BigEndian(file.data, 16);
        file.height = BigEndian(file.data, 20);
        file.byteOrder = BigEndian(file.data, 28);
        uint32_t bitsPerPixel = BigEndian(file.data, 44);
        file.bytesPerLine = BigEndian(file.data, 48);
        for (int i = 0; i < 3; ++i)
            file.masks[i] = BigEndian(file.data, 56 + 4 * i);
        uint32_t colours = BigEndian(file.data, 76);
        // At always reads four bytes per pixel, so other depths are refused.
        if (bitsPerPixel != 32)
            return error = "unexpected screenshot layout", false;
        file.pixelsStart = size_t(headerSize) + size_t(colours) * 12;
        // Rejects files whose rows, counted from the pixel start, would reach past the bytes read.
        if (file.pixelsStart + size_t(file.height) * file.bytesPerLine > file.data.size())
            return error = "screenshot too short", false;
        return true;
    }
}

bool ScreenshotPixel(unsigned long window, int x, int y, Colour& colour, std::string& error)
{
    XwdFile file;
    if (!ReadScreenshot(window, file, error))
        return false;
    // Coordinates outside the image fail here rather than reading past the pixels.
    if (x < 0 || y < 0 || x >= static_cast<int>(file.width) || y >= static_cast<int>(file.height))
        return error = "unexpected screenshot layout", false;
    colour = file.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
    return true;
}

bool TakeScreenshot(unsigned long window, ScreenshotImage& image, std::string& error)
{
    XwdFile file;
    if (!ReadScreenshot(window, file, error))
        return false;
    image.width = static_cast<int>(file.width);
    image.height = static_cast<int>(file.height);
    image.pixels.clear();
    image.pixels.reserve(static_cast<size_t>(file.width) * file.height);
    // Goes row by row from the top, so pixel (x, y) lands at y * width + x, the index
    // ScreenshotImage::At uses.
    for (uint32_t y = 0; y < file.height; ++y)
        for (uint32_t x = 0; x < file.width; ++x)
            image.pixels.push_back(file.At(x, y));
    return true;
}

void SaveScreenshot(unsigned long window, const char* name)
{
    std::string xwd = std::string(name) + ".xwd";
    if (!RunXwd(window, xwd))
        return;
    // convert runs only when the shell finds it; otherwise only the .xwd file remains.
    if (std::system("command -v convert >/dev/null 2>&1") == 0)
        std::system(("convert " + xwd + " " + name + ".png").c_str());
}

bool WaitUntilViewable(void* display, unsigned long window)
{
    Display* connection = static_cast<Display*>(display);
    // Makes up to 500 tries 10 ms apart, about five seconds of sleeping before it gives up.
    for (int attempt = 0; attempt < 500; ++attempt)
    {
        XWindowAttributes attributes = {};
        // XSync sends pending requests, such as a map, and waits until the server has handled
        // them, so the state read is current.
        XSync(connection, False);
        if (XGetWindowAttributes(connection, window, &attributes) && attributes.map_state == IsViewable)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

void SyncDisplay(void* display)
{
    XSync(static_cast<Display*>(display), False);
}
