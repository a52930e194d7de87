#pragma once

#include "WindowInputTranslator.h"
#include "WindowMessageDispatcher.h"

#include <X11/Xlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace BraxCore
{
    class WindowSystem;

    // What a BraxCore::WindowHandle points to. The X window behind it may be
    // replaced (a new visual), the record stays. Guarded by WindowSystem::lock,
    // except the translator and dispatcher, which only the pumping thread uses.
    struct WindowRecord
    {
        struct Property
        {
            std::string name;
            void* value;
        };

        Display* display = nullptr;
        ::Window window = 0;
        Visual* visual = nullptr;
        int depth = 0;
        Colormap colormap = 0;
        bool ownsColormap = false;
        XIC inputContext = nullptr;

        std::string title;
        bool shown = false;
        std::vector<Property> properties;

        WindowInputTranslator translator;
        WindowMessageDispatcher dispatcher;

        void* GetProperty(const char* name) const;
        void SetProperty(const char* name, void* value);

        // Creates the X window at the given geometry with the record's visual,
        // depth and colormap, with its protocols, title and input context.
        bool CreateXWindow(WindowSystem& system, int x, int y, unsigned width, unsigned height);
        void DestroyXWindow();
    };
}
