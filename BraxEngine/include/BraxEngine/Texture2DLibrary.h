#pragma once

#include <BraxCore/Dictionary.h>

namespace BraxEngine
{
    class Texture2D;

    // The process-wide cache of textures loaded from files, shared by reference
    // count. Main thread only.
    class Texture2DLibrary
    {
    public:
        // The cached texture with one more reference, or a new one from the file
        // (also when the file cannot be read: it then has no levels).
        static Texture2D* Acquire(const char* fileName);
        // Drops a reference; the last one removes the texture and deletes it.
        static void Unacquire(Texture2D* texture);
        // A 1 x 1 opaque black RGBA8 texture, made once.
        static Texture2D* GetBlackTexture();
        // Deletes every cached texture whatever its references.
        static void Shutdown();

        static BraxCore::Dictionary<Texture2D*> textures;   // by file name
        static Texture2D* blackTexture;
    };
}
