#include <BraxEngine/Texture2DLibrary.h>

#include <BraxEngine/Config.h>
#include <BraxEngine/Texture2D.h>

namespace BraxEngine
{
    BraxCore::Dictionary<Texture2D*> Texture2DLibrary::textures(true);
    Texture2D* Texture2DLibrary::blackTexture = nullptr;

    Texture2D* Texture2DLibrary::Acquire(const char* fileName)
    {
        BraxCore::SearchResult found = textures.Find(fileName);
        if (found.exists)
        {
            Texture2D* texture = textures.buffer[found.index]->value;
            ++texture->referenceCount;
            return texture;
        }
        Texture2D* texture = new Texture2D(fileName);
        texture->SetAnisotropy(GetConfigInteger("Display.Textures.Anisotropy"));
        textures.Add(fileName, texture);
        return texture;
    }

    void Texture2DLibrary::Unacquire(Texture2D* texture)
    {
        if (texture == nullptr)
            return;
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
