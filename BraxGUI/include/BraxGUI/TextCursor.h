#pragma once

#include <BraxGUI/RC.h>

#include <cstdint>

namespace BraxGUI
{
    class Element;

    // The one editing cursor of the server: it has an owner exactly while an
    // element has focus. x and y are relative to the owner's top-left corner.
    class TextCursor
    {
    public:
        Element* owner = nullptr;
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::int32_t width = 1;
        std::int32_t height = 20;
        double blinkInterval = 0.5;
        bool visible = true;
        double blinkTime = 0.0;
        // One quad per command list: the main thread executes one list while
        // the update thread records into the other.
        RCDrawQuad quads[2];
    };
}
