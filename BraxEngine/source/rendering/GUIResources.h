#pragma once

#include <BraxCore/Map.h>
#include <BraxCore/Mutex.h>
#include <BraxCore/Vector.h>

#include <glm/glm.hpp>

#include <cstdint>

namespace BraxImage
{
    class Image;
}

namespace BraxType
{
    class Font;
}

namespace BraxEngine
{
    class Texture2D;

    // What GUI drawing keeps between frames. The texture maps change on any
    // thread (fonts load on the update thread, images go wherever they are
    // deleted) and are read on the main thread, so they are guarded; a texture
    // that leaves a map is retired and deleted by the main thread at the next
    // GUI drawing, when no command of the frame can use it any more.
    namespace GUIResources
    {
        extern glm::mat4 projection;
        extern std::uint32_t width;
        extern std::uint32_t height;

        Texture2D* FindFontTexture(BraxType::Font* font);
        // Enters the texture, retiring the one the font had.
        void SetFontTexture(BraxType::Font* font, Texture2D* texture);
        void RetireFontTexture(BraxType::Font* font);
        int CountFontTextures();

        Texture2D* FindImageTexture(BraxImage::Image* image);
        void SetImageTexture(BraxImage::Image* image, Texture2D* texture);
        int CountImageTextures();

        // Main thread: deletes the retired textures.
        void DeleteRetiredTextures();
        // Main thread, at renderer shut-down: deletes every texture.
        void Release();
    }
}
