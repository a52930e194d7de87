/*
 * Gives every handler callback an empty body, so a subclass overrides only the events it cares
 * about, and supplies one shared default handler instance.
 */
#include <BraxCore/WindowEventHandler.h>

namespace BraxCore
{
    void WindowEventHandler::OnMove(std::int32_t, std::int32_t) {}
    void WindowEventHandler::OnSize(std::int32_t, std::int32_t) {}
    void WindowEventHandler::OnClose() {}
    // The four values are the left, top, right and bottom edges of the damaged rectangle, as the
    // dispatcher passes them.
    void WindowEventHandler::OnPaint(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}
    void WindowEventHandler::OnReserved(std::int32_t, std::int32_t) {}
    void WindowEventHandler::OnMouseMove(std::int32_t, std::int32_t) {}
    void WindowEventHandler::OnMouseWheel(std::int32_t, std::int32_t, std::int32_t) {}
    void WindowEventHandler::OnMouseButtonDown(std::int32_t, std::int32_t, std::int32_t) {}
    void WindowEventHandler::OnMouseButtonUp(std::int32_t, std::int32_t, std::int32_t) {}
    void WindowEventHandler::OnMouseButtonDoubleClick(std::int32_t, std::int32_t, std::int32_t) {}
    void WindowEventHandler::OnKeyPressed(std::int32_t) {}
    void WindowEventHandler::OnKeyReleased(std::int32_t) {}
    void WindowEventHandler::OnKeyDown(std::int32_t, std::int32_t) {}
    void WindowEventHandler::OnKeyUp(std::int32_t) {}
    void WindowEventHandler::OnReceiveFocus() {}
    void WindowEventHandler::OnLoseFocus() {}
    WindowEventHandler::~WindowEventHandler() = default;

    // The function-local static is initialised only once, so every call returns the same instance;
    // C++11 makes that first initialisation thread-safe.
    WindowEventHandler& GetDefaultWindowEventHandler()
    {
        // Never destroyed: windows may still be pumped while static objects go.
        static WindowEventHandler* handler = new WindowEventHandler();
        return *handler;
    }
}
