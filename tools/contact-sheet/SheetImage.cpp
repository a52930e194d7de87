/*
 * Assembles the contact sheet in memory as an RGBA buffer of top-down rows, first filled with one
 * opaque grey. Paste copies rendered cells into it, and DrawCentredText draws captions by letting
 * Blend pull pixels toward white in proportion to each glyph's atlas alpha. WritePNG saves it
 * through libpng's simplified API. Every writer addresses a pixel at (y * width + x) * 4.
 */
#include "SheetImage.h"

#include <BraxCore/Strings.h>
#include <BraxType/Font.h>

#include <png.h>

#include <algorithm>

SheetImage::SheetImage(int width, int height, std::uint8_t grey)
    : width(width), height(height), pixels(static_cast<size_t>(width) * height * 4, grey)
{
    // Every fourth byte from index 3 is alpha, and the constructor makes each one fully opaque.
    for (size_t index = 3; index < this->pixels.size(); index += 4)
        this->pixels[index] = 255;
}

void SheetImage::Paste(const std::vector<std::uint8_t>& cell, int cellSize, int x, int y)
{
    // The cell must hold cellSize * cellSize * 4 bytes. Rows past the bottom end the loop, rows
    // above the top are skipped, and columns are clipped at the right: with width 1000, x 900 and
    // cellSize 256, only 100 pixels of each row are copied.
    for (int row = 0; row < cellSize && y + row < this->height; ++row)
    {
        const int columns = std::min(cellSize, this->width - x);
        if (columns <= 0 || y + row < 0)
            continue;
        std::copy_n(cell.data() + static_cast<size_t>(row) * cellSize * 4, static_cast<size_t>(columns) * 4,
                    this->pixels.data() + (static_cast<size_t>(y + row) * this->width + x) * 4);
    }
}

void SheetImage::Blend(int x, int y, std::uint8_t coverage)
{
    // Points outside the canvas are ignored, so glyphs may overhang the edges.
    if (x < 0 || y < 0 || x >= this->width || y >= this->height)
        return;
    std::uint8_t* pixel = this->pixels.data() + (static_cast<size_t>(y) * this->width + x) * 4;
    // Each colour channel moves toward 255 by coverage/255 of the remaining gap, and alpha is left
    // alone: channel 60 with coverage 128 gives 60 + 195 * 128 / 255 = 157.
    for (int channel = 0; channel < 3; ++channel)
        pixel[channel] = static_cast<std::uint8_t>(pixel[channel] + (255 - pixel[channel]) * coverage / 255);
}

void SheetImage::DrawCentredText(const BraxType::Font& font, const std::string& text, int centreX, int y)
{
    if (font.atlas.mipmaps.count == 0)
        return;
    const BraxImage::Mipmap& atlas = font.atlas.GetMipmap(0);
    const std::uint8_t* atlasPixels = atlas.data;
    if (atlasPixels == nullptr)
        return;

    // Glyphs in the order the text's characters read as UTF-8, as the font keys them.
    std::vector<const BraxType::Glyph*> glyphs;
    // A first pass sums the advances so the text can be centred before anything is drawn.
    int textWidth = 0;
    const char* cursor = text.c_str();
    std::int32_t remaining = static_cast<std::int32_t>(text.size());
    while (remaining > 0)
    {
        // The loop ends when remaining reaches zero or a code of zero comes back.
        const std::uint32_t code = static_cast<std::uint32_t>(BraxCore::Strings::NextChar(cursor, remaining));
        if (code == 0)
            break;
        const BraxType::Glyph* glyph = font.GetGlyph(code);
        // Unknown characters are stored as null, so they add no width and are skipped when
        // drawing.
        glyphs.push_back(glyph);
        if (glyph != nullptr)
            textWidth += glyph->advance;
    }

    // For example, centreX 128 and textWidth 90 put the pen at 83.
    int penX = centreX - textWidth / 2;
    const int baseline = y + font.GetAscent();
    for (const BraxType::Glyph* glyph : glyphs)
    {
        if (glyph == nullptr)
            continue;
        // The atlas is used bottom-up: a cell's top row sits at height - atlasBottom.
        const int cellWidth = glyph->atlasRight - glyph->atlasLeft;
        const int cellRows = glyph->atlasBottom - glyph->atlasTop;
        for (int row = 0; row < cellRows; ++row)
        {
            // Flips atlas rows: with an atlas height of 512 and atlasBottom 40, glyph row 0 reads
            // atlas row 472.
            const size_t atlasRow = atlas.height - glyph->atlasBottom + row;
            for (int column = 0; column < cellWidth; ++column)
            {
                // Only the atlas texel's alpha byte is read, and it serves as coverage.
                const std::uint8_t coverage =
                    atlasPixels[(atlasRow * atlas.width + glyph->atlasLeft + column) * 4 + 3];
                if (coverage != 0)
                    Blend(penX + glyph->bearingX + column, baseline - glyph->bearingY + row, coverage);
            }
        }
        penX += glyph->advance;
    }
}

bool SheetImage::WritePNG(const std::string& path) const
{
    // The simplified API needs a zeroed png_image with its version set.
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(this->width);
    image.height = static_cast<png_uint_32>(this->height);
    image.format = PNG_FORMAT_RGBA;
    // A row stride of 0 lets libpng derive the stride from width and format; a non-zero return
    // means success.
    const bool written = png_image_write_to_file(&image, path.c_str(), 0, this->pixels.data(), 0, nullptr) != 0;
    // Releases libpng's internal state whether or not the write succeeded.
    png_image_free(&image);
    return written;
}
