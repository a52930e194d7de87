#pragma once

#include <BraxGUI/StyleServer.h>
#include <BraxGUI/ValidationQueue.h>

namespace BraxGUI
{
    class Element;

    // The GUI server as far as the style system reaches it: the style server,
    // the validation queue, the focus and the hover state. Layers, input,
    // drawing and documents come with the server itself.
    class Server
    {
    public:
        Server() = default;
        Server(const Server&) = delete;
        Server& operator=(const Server&) = delete;

        void InvalidateElement(Element& element);
        void OnElementVisibilityChanged(Element& element);
        void UpdateElementLayer(Element& element);
        void OnElementPositioningChanged(Element& element);
        // Null clears the focus.
        void FocusElement(Element* element);

        StyleServer styleServer;
        ValidationQueue validationQueue;
        Element* focusedElement = nullptr;
        // The hovered elements, grippers and cursor are up to date.
        bool hoverValid = false;
    };
}
