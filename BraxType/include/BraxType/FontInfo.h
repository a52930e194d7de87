#pragma once

#include <BraxType/Styles.h>

#include <cstdint>

namespace BraxType
{
    // The 94 printable ASCII characters from '!' to '~', then a space.
    extern const char* const DefaultCharacterSet;

    // Option bit: render glyphs with FreeType's LCD mode.
    constexpr std::uint32_t FontOptionLCD = 2;

    // A font request, and a loaded font's own description. The texts are
    // borrowed: whoever stores a pointer here keeps its text alive at least as
    // long as the FontInfo. Only the style words are owned.
    class FontInfo
    {
    public:
        const char* path;
        std::int32_t reserved;
        const char* family;
        StyleList styles;
        const char* characters;
        float sizeInPoints;
        float sizeInPixels;
        std::uint32_t dpiX;
        std::uint32_t dpiY;
        std::uint32_t options;
        float alphaScale;

        FontInfo();
        FontInfo(const FontInfo& other);
        FontInfo& operator=(const FontInfo&) = delete;
        virtual ~FontInfo();

        // Every field but `characters` takes part; style words compare as sets
        // ignoring case and order; texts compare case-sensitively.
        bool operator==(const FontInfo& other) const;
        bool operator!=(const FontInfo& other) const { return !(*this == other); }
    };
}
