#pragma once

#include <BraxType/FontEventHandler.h>

namespace BraxEngine
{
    // Keeps one texture per loaded font for its glyph atlas. Fonts load and
    // unload on the main or the update thread: the handler makes only the CPU
    // side of a texture, which the renderer uploads when it first draws text of
    // the font, and a deleted font's texture is deleted by the main thread.
    class FontEventHandler : public BraxType::FontEventHandler
    {
    public:
        void OnFontLoaded(BraxType::FontServer* server, BraxType::Font* font) override;
        void OnFontDeleted(BraxType::FontServer* server, BraxType::Font* font) override;

        // The process's one handler, which the game attaches to its font server.
        static FontEventHandler instance;
    };
}
