/*
 * Caches textures loaded from files, one per well-formed name, with reference counts. Acquire
 * loads or shares a texture, Unacquire releases it and deletes it at the last reference, and
 * Shutdown deletes every cached texture whatever its count. The black texture is made apart from
 * the cache.
 */
#include <BraxEngine/Texture2DLibrary.h>

#include <BraxEngine/Config.h>
#include <BraxEngine/Texture2D.h>

#include "models/ImportedNames.h"

#include <cstring>
#include <string>

namespace BraxEngine
{
    BraxCore::Dictionary<Texture2D*> Texture2DLibrary::textures(true);
    Texture2D* Texture2DLibrary::blackTexture = nullptr;

    Texture2D* Texture2DLibrary::Acquire(const char* fileName)
    {
        // A material file may name a texture file by any bytes: keyed by the
        // name as it is, two files whose names differ past a byte the
        // dictionary cannot read would share the first one's texture.
        const std::string key = WellFormedName(fileName, std::strlen(fileName));
        BraxCore::SearchResult found = textures.Find(key.c_str(), static_cast<int32_t>(key.size()));
        if (found.exists)
        {
            Texture2D* texture = textures.buffer[found.index]->value;
            ++texture->referenceCount;
            return texture;
        }
        // A new texture starts with a count of one for this caller. It loads from the name as
        // given; the cleaned name serves only as the key.
        Texture2D* texture = new Texture2D(fileName);
        texture->SetAnisotropy(GetConfigInteger("Display.Textures.Anisotropy"));
        textures.Add(key.c_str(), static_cast<int32_t>(key.size()), texture);
        return texture;
    }

    void Texture2DLibrary::Unacquire(Texture2D* texture)
    {
        if (texture == nullptr)
            return;
        // At the last reference the entry is found by pointer and removed; a texture not in the
        // cache is still deleted.
        if (texture->referenceCount != 1)
        {
            --texture->referenceCount;
            return;
        }
        for (uint32_t index = 0; index < textures.count; ++index)
        {
            if (textures.buffer[index]->value == texture)
            {
                textures.RemoveByIndex(index);
                break;
            }
        }
        delete texture;
    }

    // Made on the first call as a 1x1 opaque black RGBA8 image, and neither cached nor counted.
    Texture2D* Texture2DLibrary::GetBlackTexture()
    {
        if (blackTexture == nullptr)
        {
            static const unsigned char opaqueBlack[4] = {0, 0, 0, 255};
            blackTexture = new Texture2D(1, 1, BraxImage::ImageFormat_RGBA8, opaqueBlack);
        }
        return blackTexture;
    }

    void Texture2DLibrary::Shutdown()
    {
        for (uint32_t index = 0; index < textures.count; ++index)
            delete textures.buffer[index]->value;
        textures.Clear(true);
    }
}
