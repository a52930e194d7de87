#pragma once

#include <BraxGUI/ElementEventHandler.h>

namespace BraxEngine
{
    class ModelViewport;

    // The GUI side of the model viewer: sizes the viewer to its element, draws
    // the rendered image into it and moves the camera with the mouse.
    class ModelViewportEventHandler : public BraxGUI::ElementEventHandler
    {
    public:
        explicit ModelViewportEventHandler(ModelViewport& owner) : owner(&owner) {}
        ~ModelViewportEventHandler() override = default;

        void OnSize(BraxGUI::Element* element) override;
        void OnDraw(BraxGUI::Element* element) override;
        // A button press captures the game's mouse; it is released when the
        // last of the two buttons goes up.
        void OnLMBDown(BraxGUI::Element* element, std::int32_t x, std::int32_t y) override;
        void OnLMBUp(BraxGUI::Element* element, std::int32_t x, std::int32_t y) override;
        void OnRMBDown(BraxGUI::Element* element, std::int32_t x, std::int32_t y) override;
        void OnRMBUp(BraxGUI::Element* element, std::int32_t x, std::int32_t y) override;
        void OnMouseWheel(BraxGUI::Element* element, std::int32_t delta, std::int32_t x, std::int32_t y) override;

        // Update thread: records the viewer's frame while its element is shown.
        void Update(double deltaTime);

        ModelViewport* owner;
    };
}
