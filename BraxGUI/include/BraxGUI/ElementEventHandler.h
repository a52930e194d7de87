#pragma once

#include <cstdint>

namespace BraxGUI
{
    class Element;

    // The application's callbacks for one element, called in the order of the
    // element's handler list. Positions are viewport pixels for the buttons
    // and element-relative for moves and the wheel.
    class ElementEventHandler
    {
    public:
        virtual ~ElementEventHandler() = default;
        virtual void OnSize(Element*) {}
        // Runs on the thread that executes the drawing commands.
        virtual void OnDraw(Element*) {}
        virtual void OnLMBDown(Element*, std::int32_t, std::int32_t) {}
        virtual void OnLMBUp(Element*, std::int32_t, std::int32_t) {}
        virtual void OnRMBDown(Element*, std::int32_t, std::int32_t) {}
        virtual void OnRMBUp(Element*, std::int32_t, std::int32_t) {}
        virtual void OnMMBDown(Element*, std::int32_t, std::int32_t) {}
        virtual void OnMMBUp(Element*, std::int32_t, std::int32_t) {}
        virtual void OnLMBDoubleClick(Element*, std::int32_t, std::int32_t) {}
        virtual void OnRMBDoubleClick(Element*, std::int32_t, std::int32_t) {}
        virtual void OnMMBDoubleClick(Element*, std::int32_t, std::int32_t) {}
        virtual void OnMouseEnter(Element*) {}
        virtual void OnMouseLeave(Element*) {}
        virtual void OnPush(Element*) {}
        virtual void OnRelease(Element*) {}
        virtual void OnPressed(Element*) {}
        virtual void OnMouseMove(Element*, std::int32_t, std::int32_t) {}
        virtual void OnMouseWheel(Element*, std::int32_t, std::int32_t, std::int32_t) {}
        virtual void OnKeyPressed(Element*, std::int32_t) {}
        // False stops the key's further handling (the text edit).
        virtual bool OnKeyDown(Element*, std::int32_t) { return true; }
        virtual void OnKeyUp(Element*, std::int32_t) {}
        virtual void OnTextChanged(Element*) {}
    };
}
