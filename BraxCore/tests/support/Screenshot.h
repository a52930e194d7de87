#pragma once

#include <string>
#include <vector>

// What the X server shows, read with real X tools: the display tests of every
// library that draws into an X window check their pixels with these.

struct Colour
{
    int red, green, blue;
};

// The colour of one pixel of the window, from the top left, in a screenshot
// that xwd takes of it.
bool ScreenshotPixel(unsigned long window, int x, int y, Colour& colour, std::string& error);

// A whole screenshot of the window taken with xwd, rows from the top.
struct ScreenshotImage
{
    int width = 0;
    int height = 0;
    std::vector<Colour> pixels;
    const Colour& At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};
bool TakeScreenshot(unsigned long window, ScreenshotImage& image, std::string& error);

// Keeps a screenshot of the window as <name>.xwd in the working folder, and as
// <name>.png when ImageMagick's convert is there, for a person to look at.
void SaveScreenshot(unsigned long window, const char* name);

// Waits until the window is mapped and viewable on the connection (a Display*).
bool WaitUntilViewable(void* display, unsigned long window);

// Lets the server finish every request of the connection (a Display*).
void SyncDisplay(void* display);
