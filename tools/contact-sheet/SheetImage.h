#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace BraxType
{
    class Font;
}

// The sheet being assembled: RGBA rows from the top.
class SheetImage
{
public:
    SheetImage(int width, int height, std::uint8_t grey);

    // A square cell of RGBA rows from the top, its top left corner at (x, y).
    void Paste(const std::vector<std::uint8_t>& cell, int cellSize, int x, int y);

    // One line of text, its first line's top at y and centred on centreX;
    // nothing for a font without glyphs.
    void DrawCentredText(const BraxType::Font& font, const std::string& text, int centreX, int y);

    // False when the file cannot be written.
    bool WritePNG(const std::string& path) const;

    int width;
    int height;
    std::vector<std::uint8_t> pixels;

private:
    void Blend(int x, int y, std::uint8_t coverage);
};
