/*
 * Wraps one FreeType face opened from a FontInfo. The request constructor opens the face, fills in
 * any zero resolution, sets the em size and then renders the requested characters into glyphs and
 * an atlas. The counted flag pairs the constructor's AddFreeTypeLibraryUser with the destructor's
 * RemoveFreeTypeLibraryUser, and the default constructor leaves it false. Line metrics are derived
 * from the size's y_ppem and the face's design units, and each metric method returns zero when no
 * face or size is set.
 */
#include <BraxType/Font.h>

#include <BraxCore/ErrorHandler.h>
#include <BraxType/FreeTypeLibrary.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdlib>

namespace BraxType
{
    // A default font has no face and never registers as a library user, so its destructor releases
    // none.
    Font::Font() : face(nullptr), counted(false) {}

    Font::Font(const FontInfo& request) : info(request), face(nullptr), counted(true)
    {
        // On failure face stays null, so no glyphs are loaded and every metric method returns
        // zero.
        if (!OpenFace(this->info.path))
        {
            BraxCore::PostError("BraxType::Font::OpenFace() - Error Opening Face: %s",
                this->info.path != nullptr ? this->info.path : "(no path)");
        }
        else
        {
            NormaliseResolution();
            // Glyphs are loaded only when the size was accepted; otherwise the font keeps an empty
            // glyph table.
            if (SetSize())
                LoadGlyphs(this->info.characters);
        }
        // Registered whether or not the face opened, because counted is already true and the
        // destructor will release it.
        AddFreeTypeLibraryUser();
    }

    Font::~Font()
    {
        // The face is closed before the library user is released.
        if (this->face != nullptr)
            FT_Done_Face(this->face);
        this->face = nullptr;
        DeleteGlyphs();
        if (this->counted)
            RemoveFreeTypeLibraryUser();
    }

    void Font::DeleteGlyphs()
    {
        // Each pass deletes the glyph in the last slot and then drops that slot, until the table
        // is empty.
        while (this->glyphs.count > 0)
        {
            const std::uint32_t last = this->glyphs.count - 1;
            delete this->glyphs.buffer[last]->value;
            this->glyphs.RemoveByIndex(last);
        }
    }

    bool Font::OpenFace(const char* path)
    {
        if (path == nullptr || !InitFreeTypeLibrary())
            return false;
        FT_Face opened = nullptr;
        // Face index 0 of the file is opened, and face is set only on success, so the destructor
        // frees only a real face.
        if (FT_New_Face(FreeTypeLibrary, path, 0, &opened) != 0)
            return false;
        this->face = opened;
        return true;
    }

    void Font::NormaliseResolution()
    {
        // A zero axis copies the other axis; with both zero each becomes 72, where one point
        // equals one pixel.
        if (this->info.dpiX == 0 && this->info.dpiY == 0)
        {
            this->info.dpiX = 72;
            this->info.dpiY = 72;
        }
        else if (this->info.dpiX == 0)
        {
            this->info.dpiX = this->info.dpiY;
        }
        else if (this->info.dpiY == 0)
        {
            this->info.dpiY = this->info.dpiX;
        }
    }

    bool Font::SetSize()
    {
        if (this->face == nullptr)
            return false;
        // A second call changes nothing once both axes are non-zero, so SetSize also works on info
        // whose dpi was never normalised.
        NormaliseResolution();

        // The em height in pixels, checked before any conversion to an
        // integer: a huge, negative or NaN size must not reach FreeType.
        const bool byPoints = this->info.sizeInPoints > 0.0f;
        // A size in points wins when it is positive. For example, 12 points at 96 dpi gives 12 *
        // 96 / 72 = 16 pixels. A zero, negative or NaN point size falls back to sizeInPixels.
        const double pixelsX = byPoints ? this->info.sizeInPoints * static_cast<double>(this->info.dpiX) / 72.0 : this->info.sizeInPixels;
        const double pixelsY = byPoints ? this->info.sizeInPoints * static_cast<double>(this->info.dpiY) / 72.0 : this->info.sizeInPixels;
        // Written as a negated conjunction so that a NaN, which fails every comparison, is
        // rejected too.
        if (!(pixelsX >= 0.0 && pixelsX <= MaxPixelSize && pixelsY >= 0.0 && pixelsY <= MaxPixelSize))
        {
            BraxCore::PostError("BraxType::Font::SetSize() - Font size out of range: %f points, %f pixels.",
                static_cast<double>(this->info.sizeInPoints), static_cast<double>(this->info.sizeInPixels));
            return false;
        }

        // FT_Set_Char_Size takes 26.6 fixed point, so 10 points becomes 640; a pixel size is
        // truncated, so 12.7 gives 12. A width of 0 asks FreeType to use the height.
        FT_Error error = byPoints
            ? FT_Set_Char_Size(this->face, 0, static_cast<FT_F26Dot6>(this->info.sizeInPoints * 64.0), this->info.dpiX, this->info.dpiY)
            : FT_Set_Pixel_Sizes(this->face, 0, static_cast<FT_UInt>(this->info.sizeInPixels));
        if (error != 0)
        {
            BraxCore::PostError("BraxType::Font::SetSize() - Error Code: %d", error);
            return false;
        }
        // A face of bitmap strikes only has no em square to scale line metrics by.
        if (this->face->units_per_EM == 0)
        {
            BraxCore::PostError("BraxType::Font::SetSize() - Face has no scalable outlines: %s", this->info.path);
            return false;
        }
        return true;
    }

    std::int32_t Font::GetLineHeight() const
    {
        if (this->face == nullptr || this->face->size == nullptr || this->face->units_per_EM == 0)
            return 0;
        // Maps design units to pixels: a 16-pixel em over 2048 units per em gives 16 / 2048.
        const double scale = static_cast<double>(this->face->size->metrics.y_ppem) / this->face->units_per_EM;
        // Both extents are pushed one pixel away from zero before truncation. For example, with
        // ascender 1900 and descender -500 at that scale: 14.84 + 1 gives 15, and -3.91 - 1 gives
        // -4, for a height of 19.
        const std::int32_t above = static_cast<std::int32_t>(std::trunc(scale * this->face->ascender + 1.0));
        const std::int32_t below = static_cast<std::int32_t>(std::trunc(scale * this->face->descender - 1.0));
        return std::abs(above) + std::abs(below);
    }

    std::int32_t Font::GetAscent() const
    {
        if (this->face == nullptr || this->face->size == nullptr || this->face->units_per_EM == 0)
            return 0;
        const double scale = static_cast<double>(this->face->size->metrics.y_ppem) / this->face->units_per_EM;
        // Uses the same rounding as the upper part of GetLineHeight, so the ascent never exceeds
        // the line height.
        return static_cast<std::int32_t>(std::trunc(scale * this->face->ascender + 1.0));
    }

    Glyph* Font::GetGlyph(std::uint32_t key) const
    {
        auto found = this->glyphs.Find(key);
        // A key absent from the table yields null.
        return found.exists ? this->glyphs.buffer[found.index]->value : nullptr;
    }

    std::int32_t Font::GetKerning(const Glyph* left, const Glyph* right) const
    {
        if (this->face == nullptr || left == nullptr || right == nullptr)
            return 0;
        FT_Vector delta = {0, 0};
        FT_Get_Kerning(this->face, left->glyphIndex, right->glyphIndex, FT_KERNING_DEFAULT, &delta);
        // The kerning delta is in 26.6 units; shifting by six bits turns it into whole pixels, so
        // 128 becomes 2.
        return static_cast<std::int32_t>(delta.x >> 6);
    }
}
