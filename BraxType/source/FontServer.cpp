/*
 * Shares loaded fonts among callers with reference counts. AcquireFont completes the request from
 * the cache, then either returns a loaded font whose info equals the completed one or loads a new
 * font and notifies each handler. UnacquireFont counts down, and at zero moves the font to the
 * pending list, notifies handlers and deletes it. A request the cache cannot match gets the
 * embedded default font, which is never counted or deleted.
 */
#include <BraxType/FontServer.h>

namespace BraxType
{
    FontServer::FontServer(const char* cacheFileName) : cache(cacheFileName) {}

    FontServer::~FontServer()
    {
        DeleteUnreferencedFonts();
        // Fonts still referenced are deleted here without OnFontDeleted being sent.
        while (this->loadedFonts.root != nullptr)
        {
            BraxCore::ListItem<LoadedFont*>* item = this->loadedFonts.Remove(this->loadedFonts.root);
            delete item->value->font;
            delete item->value;
            delete item;
        }
    }

    Font* FontServer::AcquireFont(const FontInfo& request)
    {
        FontInfo completed(request);
        // Passing the default font back to UnacquireFont finds no item and does nothing.
        if (!this->cache.FindBestMatch(completed))
            return &this->defaultFont;

        for (BraxCore::ListItem<LoadedFont*>* item = this->loadedFonts.root; item != nullptr; item = item->next)
        {
            // Requests that complete to equal infos share one Font and its atlas.
            if (item->value->font->info == completed)
            {
                ++item->value->referenceCount;
                return item->value->font;
            }
        }

        // The Font constructor opens the face and builds glyphs right away; handlers are told even
        // when that failed.
        LoadedFont* loaded = new LoadedFont{new Font(completed), 1};
        this->loadedFonts.Append(loaded);
        for (BraxCore::ListItem<FontEventHandler*>* handler = this->eventHandlers.root; handler != nullptr; handler = handler->next)
            handler->value->OnFontLoaded(this, loaded->font);
        return loaded->font;
    }

    void FontServer::UnacquireFont(Font* font)
    {
        BraxCore::ListItem<LoadedFont*>* item = this->loadedFonts.root;
        while (item != nullptr && item->value->font != font)
            item = item->next;
        if (item == nullptr)
            return;

        if (--item->value->referenceCount > 0)
            return;
        // Moved to the pending list so handlers receive OnFontDeleted while the font is still
        // intact.
        this->fontsToDelete.Append(item->value);
        // Remove hands back the list item, which is freed here; the LoadedFont itself now lives in
        // fontsToDelete.
        delete this->loadedFonts.Remove(item);
        DeleteUnreferencedFonts();
    }

    void FontServer::AttachEventHandler(FontEventHandler* handler)
    {
        for (BraxCore::ListItem<FontEventHandler*>* item = this->eventHandlers.root; item != nullptr; item = item->next)
        {
            // A handler that is already attached is not added again, so each handler is notified
            // once per event.
            if (item->value == handler)
                return;
        }
        this->eventHandlers.Append(handler);
    }

    void FontServer::DeleteUnreferencedFonts()
    {
        while (this->fontsToDelete.root != nullptr)
        {
            LoadedFont* loaded = this->fontsToDelete.root->value;
            for (BraxCore::ListItem<FontEventHandler*>* handler = this->eventHandlers.root; handler != nullptr; handler = handler->next)
                handler->value->OnFontDeleted(this, loaded->font);
            delete loaded->font;
            delete loaded;
            delete this->fontsToDelete.Remove(this->fontsToDelete.root);
        }
    }
}
