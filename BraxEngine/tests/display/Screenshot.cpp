/*
 * Reads a window's image back from the X server by running xwd into a temporary file and decoding
 * the XWD data it writes. One reader returns a single pixel and the other the whole image, rows
 * top first. Both accept only 32 bits per pixel and scale each channel from its mask to 0 to 255.
 * Saving keeps the XWD file under the given name and converts it to PNG when convert is on the
 * path. WaitUntilViewable polls the window's map state so tests draw only once the window is
 * shown, and SyncDisplay flushes the server before a screenshot.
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
    // Reads four bytes at offset as one big-endian number: bytes 12 34 56 78 give 0x12345678.
    uint32_t BigEndian(const std::vector<unsigned char>& data, size_t offset)
    {
        return uint32_t(data[offset]) << 24 | uint32_t(data[offset + 1]) << 16 | uint32_t(data[offset + 2]) << 8 |
               uint32_t(data[offset + 3]);
    }

    // Mask and pixel shift right together until the mask's lowest bit is set, and then the field
    // is scaled to 0 to 255. With mask 0xFF00 and pixel 0x8000, the field is 0x80 of 0xFF, which
    // gives 128.
    int Channel(uint32_t pixel, uint32_t mask)
    {
        // A zero mask has no set bit for the loop below to reach.
        if (mask == 0)
            return 0;
        while ((mask & 1) == 0)
        {
            mask >>= 1;
            pixel >>= 1;
        }
        return static_cast<int>((pixel & mask) * 255 / mask);
    }

    bool TakeScreenshot(unsigned long window, const std::string& path)
    {
        std::string command = "xwd -silent -id " + std::to_string(window) + " -out " + path;
        // A zero exit status is taken as success. The caller still checks what the file holds.
        return std::system(command.c_str()) == 0;
    }
}

bool ScreenshotPixel(unsigned long window, int x, int y, Colour& colour, std::string& error)
{
    char path[] = "/tmp/braxengine-screenshot-XXXXXX";
    // mkstemp replaces the six X's with a unique name and creates the file, which is closed at
    // once so xwd can write to that name.
    int file = mkstemp(path);
    if (file < 0)
        return error = "no temporary file", false;
    close(file);
    bool taken = TakeScreenshot(window, path);
    std::ifstream stream(path, std::ios::binary);
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    // The file is removed as soon as it is read, whether or not xwd succeeded.
    std::remove(path);
    // 100 bytes covers the 25 header fields, 4 bytes each, whose last read field sits at offset
    // 76.
    if (!taken || data.size() < 100)
        return error = "xwd took no screenshot", false;
    // The XWD header: 25 big-endian 32-bit fields, then the window name, then
    // the colour table of 12-byte entries, then the pixels.
    uint32_t headerSize = BigEndian(data, 0);
    uint32_t width = BigEndian(data, 16);
    uint32_t height = BigEndian(data, 20);
    uint32_t byteOrder = BigEndian(data, 28);
    uint32_t bitsPerPixel = BigEndian(data, 44);
    uint32_t bytesPerLine = BigEndian(data, 48);
    uint32_t masks[3] = {BigEndian(data, 56), BigEndian(data, 60), BigEndian(data, 64)};
    uint32_t colours = BigEndian(data, 76);
    // Only 32-bit pixels of 4 bytes are decoded, and the point must lie inside the image.
    if (bitsPerPixel != 32 || x < 0 || y < 0 || x >= static_cast<int>(width) || y >= static_cast<int>(height))
        return error = "unexpected screenshot layout", false;
    // Pixels start after the header, whose size covers the name, and after the colour table. With
    // a header of 108, no colours and 1280 bytes per line, (2, 3) lies at 108 + 3 * 1280 + 2 * 4 =
    // 3956.
    size_t offset = headerSize + colours * 12 + static_cast<size_t>(y) * bytesPerLine + static_cast<size_t>(x) * 4;
    if (offset + 4 > data.size())
        return error = "screenshot too short", false;
    uint32_t pixel = 0;
    for (int i = 0; i < 4; ++i)
    {
        // With byte order 0, bytes 01 02 03 04 make 0x04030201; any other order makes 0x01020304.
        int shift = byteOrder == 0 ? 8 * i : 8 * (3 - i);  // 0: least significant byte first
        pixel |= uint32_t(data[offset + i]) << shift;
    }
    // The three masks give red, green and blue in that order.
    colour = {Channel(pixel, masks[0]), Channel(pixel, masks[1]), Channel(pixel, masks[2])};
    return true;
}

bool TakeScreenshot(unsigned long window, ScreenshotImage& image, std::string& error)
{
    char path[] = "/tmp/braxengine-screenshot-XXXXXX";
    int file = mkstemp(path);
    if (file < 0)
        return error = "no temporary file", false;
    close(file);
    bool taken = TakeScreenshot(window, path);
    std::ifstream stream(path, std::ios::binary);
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    std::remove(path);
    if (!taken || data.size() < 100)
        return error = "xwd took no screenshot", false;
    uint32_t headerSize = BigEndian(data, 0);
    uint32_t width = BigEndian(data, 16);
    uint32_t height = BigEndian(data, 20);
    uint32_t byteOrder = BigEndian(data, 28);
    uint32_t bitsPerPixel = BigEndian(data, 44);
    uint32_t bytesPerLine = BigEndian(data, 48);
    uint32_t masks[3] = {BigEndian(data, 56), BigEndian(data, 60), BigEndian(data, 64)};
    uint32_t colours = BigEndian(data, 76);
    if (bitsPerPixel != 32)
        return error = "unexpected screenshot layout", false;
    size_t start = headerSize + colours * 12;
    // Every full row must be present before any pixel is read.
    if (start + static_cast<size_t>(height) * bytesPerLine > data.size())
        return error = "screenshot too short", false;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.pixels.clear();
    // Rows go top first and left to right, so pixel (x, y) ends up at index y * width + x.
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
        {
            size_t offset = start + y * bytesPerLine + x * 4;
            uint32_t pixel = 0;
            for (int i = 0; i < 4; ++i)
                pixel |= uint32_t(data[offset + i]) << (byteOrder == 0 ? 8 * i : 8 * (3 - i));
            image.pixels.push_back({Channel(pixel, masks[0]), Channel(pixel, masks[1]), Channel(pixel, masks[2])});
        }
    return true;
}

// Writes name.xwd into the current folder and, when convert is found, name.png as well. A failed
// screenshot saves nothing.
void SaveScreenshot(unsigned long window, const char* name)
{
    std::string xwd = std::string(name) + ".xwd";
    if (!TakeScreenshot(window, xwd))
        return;
    // command -v only checks that the shell can find convert, so without it the PNG is skipped
    // quietly.
    if (std::system("command -v convert >/dev/null 2>&1") == 0)
        std::system(("convert " + xwd + " " + name + ".png").c_str());
}

bool WaitUntilViewable(void* display, unsigned long window)
{
    Display* connection = static_cast<Display*>(display);
    // 500 attempts 10 ms apart give the window about five seconds of sleeping to become viewable.
    for (int attempt = 0; attempt < 500; ++attempt)
    {
        XWindowAttributes attributes = {};
        // XSync flushes the connection and waits for the server, so the state read next reflects
        // every request sent so far.
        XSync(connection, False);
        if (XGetWindowAttributes(connection, window, &attributes) && attributes.map_state == IsViewable)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

void SyncDisplay(void* display)
{
    // Waits until the server has handled every request sent on this connection, so a following
    // screenshot sees the finished frame.
    XSync(static_cast<Display*>(display), False);
}
