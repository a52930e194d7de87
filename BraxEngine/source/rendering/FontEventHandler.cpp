/*
 * Turns font events into GUI textures: each loaded font's first atlas level goes into a new
 * nearest-filtered Texture2D entered in GUIResources, and a deleted font's texture is retired
 * there for later deletion.
 */
#include <BraxEngine/FontEventHandler.h>
#include <BraxEngine/Log.h>
#include <BraxEngine/Texture2D.h>

#include <BraxType/Font.h>

#include "GUIResources.h"

namespace BraxEngine
{
    FontEventHandler FontEventHandler::instance;

    void FontEventHandler::OnFontLoaded(BraxType::FontServer*, BraxType::Font* font)
    {
        if (font == nullptr)
            return;
        // A texture is made even when the atlas has no level, so every loaded font gets an entry.
        Texture2D* texture = new Texture2D();
        // A font without visible glyphs has an atlas without a level: its texture stays empty.
        if (font->atlas.mipmaps.count > 0)
        {
            const BraxImage::Mipmap& level = font->atlas.GetMipmap(0);
            texture->SetData(level.width, level.height, BraxImage::ImageFormat_RGBA8, level.data);
        }
        texture->SetFilter(TextureFilter_Nearest);
        GUIResources::SetFontTexture(font, texture);
    }

    void FontEventHandler::OnFontDeleted(BraxType::FontServer*, BraxType::Font* font)
    {
        GUIResources::RetireFontTexture(font);
    }
}
