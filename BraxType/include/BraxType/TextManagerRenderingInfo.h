#pragma once

#include <BraxCore/List.h>

#include <cstdint>

namespace BraxType
{
    class Font;

    // The quads of one text, grouped by text section so that each group is
    // drawn with one font's atlas. Plain data: the GUI hands it to its text
    // drawing command and deletes it after the frames that may draw it.
    class TextManagerRenderingInfo
    {
    public:
        struct Section
        {
            Font* font;                 // not owned; its atlas textures the quads
            std::uint32_t vertexCount;  // 4 per drawn character
            float* vertices;            // x, y, u, v per vertex; owned (array new)
            std::uint32_t indexCount;   // 6 per drawn character
            std::uint32_t* indices;     // two triangles per quad; owned (array new)
        };

        BraxCore::List<Section*> sections;     // owned, in text order

        TextManagerRenderingInfo() = default;
        TextManagerRenderingInfo(const TextManagerRenderingInfo&) = delete;
        TextManagerRenderingInfo& operator=(const TextManagerRenderingInfo&) = delete;
        ~TextManagerRenderingInfo();

        void Clear();
    };
}
