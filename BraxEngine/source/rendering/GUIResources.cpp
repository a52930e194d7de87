/*
 * Keeps, under one mutex, the textures GUI drawing uses for fonts and images, keyed by their
 * addresses. Replacing or removing an entry never deletes its texture at once: the texture moves
 * to a retired vector instead. DeleteRetiredTextures takes that vector under the lock and deletes
 * the textures after releasing it. A deletion observer, installed as this file's statics are
 * built, retires an image's texture when the image goes. Release retires everything and resets the
 * projection and size.
 */
#include "GUIResources.h"

#include <BraxEngine/Texture2D.h>

#include <BraxImage/Image.h>

namespace BraxEngine
{
    namespace
    {
        // Never destroyed: images may still be deleted while static objects go.
        BraxCore::Mutex& lock = *new BraxCore::Mutex();
        BraxCore::Map<BraxType::Font*, Texture2D*>& fontTextures = *new BraxCore::Map<BraxType::Font*, Texture2D*>();
        BraxCore::Map<BraxImage::Image*, Texture2D*>& imageTextures =
            *new BraxCore::Map<BraxImage::Image*, Texture2D*>();
        BraxCore::Vector<Texture2D*>& retired = *new BraxCore::Vector<Texture2D*>();

        template <typename K>
        Texture2D* Find(const BraxCore::Map<K, Texture2D*>& map, K key)
        {
            BraxCore::SearchResult found = map.Find(key);
            // buffer holds pointers to entries; found.index is read only when exists is true, and
            // a missing key gives null.
            return found.exists ? map.buffer[found.index]->value : nullptr;
        }

        template <typename K>
        void Retire(BraxCore::Map<K, Texture2D*>& map, K key)
        {
            BraxCore::SearchResult found = map.Find(key);
            if (!found.exists)
                return;
            // The texture leaves the map but stays alive in retired until DeleteRetiredTextures
            // runs.
            retired.PushBack(map.buffer[found.index]->value);
            map.RemoveByIndex(found.index);
        }

        // Under the lock; the textures are deleted after it is released, since
        // deleting an image takes the lock again.
        template <typename K>
        void RetireAll(BraxCore::Map<K, Texture2D*>& map)
        {
            // Every entry is copied out before Clear, so no texture is lost.
            for (uint32_t i = 0; i < map.count; ++i)
                retired.PushBack(map.buffer[i]->value);
            map.Clear();
        }

        // An image about to be deleted takes its texture with it, so that a new
        // image at the same address does not find the old one's texture.
        void OnImageDeleted(BraxImage::Image* image)
        {
            lock.Lock();
            Retire(imageTextures, image);
            lock.Unlock();
        }

        struct ImageHook
        {
            // Registers the observer when this file's static objects are constructed, before any
            // GUIResources call can run.
            ImageHook() { BraxImage::Image::SetDeletionObserver(&OnImageDeleted); }
        } imageHook;
    }

    namespace GUIResources
    {
        glm::mat4 projection(1.0f);
        std::uint32_t width = 0;
        std::uint32_t height = 0;

        Texture2D* FindFontTexture(BraxType::Font* font)
        {
            lock.Lock();
            Texture2D* texture = Find(fontTextures, font);
            lock.Unlock();
            return texture;
        }

        void SetFontTexture(BraxType::Font* font, Texture2D* texture)
        {
            lock.Lock();
            Retire(fontTextures, font);
            // Retiring first keeps one entry per font and keeps the replaced texture alive for
            // deletion later.
            fontTextures.Add(font, texture);
            lock.Unlock();
        }

        void RetireFontTexture(BraxType::Font* font)
        {
            lock.Lock();
            Retire(fontTextures, font);
            lock.Unlock();
        }

        int CountFontTextures()
        {
            lock.Lock();
            int count = static_cast<int>(fontTextures.count);
            lock.Unlock();
            return count;
        }

        Texture2D* FindImageTexture(BraxImage::Image* image)
        {
            lock.Lock();
            Texture2D* texture = Find(imageTextures, image);
            lock.Unlock();
            return texture;
        }

        void SetImageTexture(BraxImage::Image* image, Texture2D* texture)
        {
            lock.Lock();
            Retire(imageTextures, image);
            imageTextures.Add(image, texture);
            lock.Unlock();
        }

        int CountImageTextures()
        {
            lock.Lock();
            int count = static_cast<int>(imageTextures.count);
            lock.Unlock();
            return count;
        }

        void DeleteRetiredTextures()
        {
            lock.Lock();
            BraxCore::Vector<Texture2D*> taken(retired);
            // Zeroing count under the lock empties retired for new arrivals; a texture retired
            // while these deletions run waits for the next call.
            retired.count = 0;
            lock.Unlock();
            for (uint32_t i = 0; i < taken.count; ++i)
                delete taken.buffer[i];
        }

        void Release()
        {
            lock.Lock();
            RetireAll(fontTextures);
            RetireAll(imageTextures);
            lock.Unlock();
            // DeleteRetiredTextures takes the lock itself, so it is called only after unlocking.
            DeleteRetiredTextures();
            projection = glm::mat4(1.0f);
            width = 0;
            height = 0;
        }
    }
}
