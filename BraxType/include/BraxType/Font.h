#pragma once

#include <BraxCore/Map.h>
#include <BraxImage/Image.h>
#include <BraxType/FontInfo.h>
#include <BraxType/Glyph.h>
#include <BraxType/GlyphBitmap.h>

#include <cstdint>

struct FT_FaceRec_;

namespace BraxType
{
    // One font at one size: a FreeType face and the glyphs of a fixed
    // character set, rendered once into one RGBA8 atlas. A font never fails as
    // a whole: a face that cannot be opened or sized, or a character set
    // without visible glyphs, leaves a font whose atlas has no level, which
    // lays out and draws nothing.
    //
    // Glyph keys are the code points of the character set read as UTF-8
    // (BraxCore::Strings::NextChar); text must be read the same way to find them.
    class Font
    {
    public:
        // Largest em height in pixels a request may ask for, and the largest
        // atlas side; they keep every size and allocation far from overflowing.
        static constexpr float MaxPixelSize = 1024.0f;
        static constexpr std::uint64_t MaxAtlasSize = 16384;

        FontInfo info;
        BraxImage::Image atlas;
        BraxCore::Map<std::uint32_t, Glyph*> glyphs;
        FT_FaceRec_* face;

        // The face-less font: no glyphs, line height 0, not counted.
        Font();
        explicit Font(const FontInfo& request);
        Font(const Font&) = delete;
        Font& operator=(const Font&) = delete;
        ~Font();

        // 0 without a usable face.
        std::int32_t GetLineHeight() const;
        std::int32_t GetAscent() const;
        Glyph* GetGlyph(std::uint32_t key) const;
        // Horizontal kerning in whole pixels; 0 without a face or a glyph.
        std::int32_t GetKerning(const Glyph* left, const Glyph* right) const;

        // Atlas building, in steps that can be checked on synthetic glyphs.
        // The atlas width for the bitmaps: a power of two, 0 when all are empty.
        static std::uint64_t GetAtlasWidth(const GlyphBitmap* bitmaps, std::uint32_t count);
        // Creates the glyph records and packs their cells in shelves, in the
        // order given; returns the atlas height (a power of two, or 0).
        std::uint64_t PackGlyphs(const GlyphBitmap* bitmaps, std::uint32_t count, std::uint64_t atlasWidth);
        // Copies the coverage of every glyph into level 0 of the atlas; false
        // when the pixels cannot be allocated.
        bool FillAtlas(const GlyphBitmap* bitmaps, std::uint32_t count);
        // Width, packing, atlas level and filling; false (reported, no glyphs,
        // no level) when the atlas would be too large or cannot be allocated.
        bool BuildAtlas(const GlyphBitmap* bitmaps, std::uint32_t count);

    private:
        bool counted;

        bool OpenFace(const char* path);
        void NormaliseResolution();
        bool SetSize();
        void LoadGlyphs(const char* characters);
        bool RenderGlyphBitmaps(const char* characters, GlyphBitmap* bitmaps, std::uint32_t count);
        void DeleteGlyphs();
    };
}
