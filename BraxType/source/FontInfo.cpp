/*
 * Describes a requested or matched font: path, family, style words, character set, size,
 * resolution, options and alpha scale. Copies share the path, family and character pointers, and
 * style words go through CopyStyles and ClearStyles. Equality compares texts and exact numbers.
 */
#include <BraxType/FontInfo.h>

#include <BraxCore/Strings.h>

namespace BraxType
{
    // Printable ASCII punctuation, digits and letters, followed by a space.
    const char* const DefaultCharacterSet =
        "!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~ ";

    // The defaults give a 10-point size at 96 dpi, which is 13.33 pixels per em, rendered for LCD.
    FontInfo::FontInfo()
        : path(nullptr),
          reserved(0),
          family(nullptr),
          characters(DefaultCharacterSet),
          sizeInPoints(10.0f),
          sizeInPixels(0.0f),
          dpiX(96),
          dpiY(96),
          options(FontOptionLCD),
          alphaScale(1.0f)
    {
    }

    FontInfo::FontInfo(const FontInfo& other)
        : path(other.path),
          reserved(other.reserved),
          family(other.family),
          characters(other.characters != nullptr ? other.characters : DefaultCharacterSet),
          sizeInPoints(other.sizeInPoints),
          sizeInPixels(other.sizeInPixels),
          dpiX(other.dpiX),
          dpiY(other.dpiY),
          options(other.options),
          alphaScale(other.alphaScale)
    {
        CopyStyles(this->styles, other.styles);
    }

    FontInfo::~FontInfo()
    {
        ClearStyles(this->styles);
    }

    bool FontInfo::operator==(const FontInfo& other) const
    {
        if (BraxCore::Strings::Compare(this->path, -1, other.path, -1) != 0)
            return false;
        if (BraxCore::Strings::Compare(this->family, -1, other.family, -1) != 0)
            return false;

        bool stylesExact = false;
        // Only the exact-match flag decides equality; the score itself is discarded.
        GetStyleScore(this->styles, other.styles, stylesExact);
        return stylesExact
            && this->reserved == other.reserved
            && this->dpiX == other.dpiX
            && this->dpiY == other.dpiY
            && this->options == other.options
            && this->sizeInPoints == other.sizeInPoints
            && this->sizeInPixels == other.sizeInPixels
            && this->alphaScale == other.alphaScale;
    }
}
