#pragma once

#include <BraxCore/List.h>
#include <BraxType/Cache.h>
#include <BraxType/Font.h>
#include <BraxType/FontEventHandler.h>
#include <BraxType/FontInfo.h>

#include <cstdint>

namespace BraxType
{
    // Hands out fonts: the cache picks the font file for a request, equal
    // completed requests share one reference-counted font, and a font is
    // deleted as soon as its last reference is given back.
    class FontServer
    {
    public:
        struct LoadedFont
        {
            Font* font;
            std::int32_t referenceCount;
        };

        // First member: callers scan font folders with cache.LoadDirectory.
        Cache cache;
        BraxCore::List<LoadedFont*> loadedFonts;
        BraxCore::List<LoadedFont*> fontsToDelete;
        BraxCore::List<FontEventHandler*> eventHandlers;
        Font defaultFont;

        explicit FontServer(const char* cacheFileName);
        FontServer(const FontServer&) = delete;
        FontServer& operator=(const FontServer&) = delete;
        // Fonts still loaded are deleted without OnFontDeleted; the cache file is written last.
        ~FontServer();

        // Never null: a shared or new font, or defaultFont when the cache is
        // empty. Every font but defaultFont is one reference to give back.
        Font* AcquireFont(const FontInfo& request);
        // Gives back one reference; anything that is not a loaded font is ignored.
        void UnacquireFont(Font* font);
        // Appends the handler unless it is attached already; it is never deleted here.
        void AttachEventHandler(FontEventHandler* handler);

    private:
        void DeleteUnreferencedFonts();
    };
}
