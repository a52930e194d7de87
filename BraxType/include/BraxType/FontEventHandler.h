#pragma once

namespace BraxType
{
    class Font;
    class FontServer;

    // Told about every font a server creates and deletes; the engine turns
    // atlases into textures here. A handler sees a deleted font intact: it is
    // freed when the handler returns.
    class FontEventHandler
    {
    public:
        virtual ~FontEventHandler() {}
        virtual void OnFontLoaded(FontServer* server, Font* font) { (void)server; (void)font; }
        virtual void OnFontDeleted(FontServer* server, Font* font) { (void)server; (void)font; }
    };
}
