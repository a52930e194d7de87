#pragma once

#include <cstdint>

namespace BraxCore
{
    // The calls a window makes on its application. Every operation does nothing
    // by default, so a handler overrides only what it wants. The order of the
    // virtual operations is part of the interface: keep it.
    class WindowEventHandler
    {
    public:
        // The client area's position on the screen.
        virtual void OnMove(std::int32_t x, std::int32_t y);
        virtual void OnSize(std::int32_t width, std::int32_t height);
        // A request only: the window stays open until its owner deletes it.
        virtual void OnClose();
        virtual void OnPaint(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
        // A slot kept free for handlers built against it; the window never calls it.
        virtual void OnReserved(std::int32_t first, std::int32_t second);
        // Coordinates are client coordinates.
        virtual void OnMouseMove(std::int32_t x, std::int32_t y);
        virtual void OnMouseWheel(std::int32_t delta, std::int32_t x, std::int32_t y);
        virtual void OnMouseButtonDown(std::int32_t button, std::int32_t x, std::int32_t y);
        virtual void OnMouseButtonUp(std::int32_t button, std::int32_t x, std::int32_t y);
        // Follows the OnMouseButtonDown of the same, second, press.
        virtual void OnMouseButtonDoubleClick(std::int32_t button, std::int32_t x, std::int32_t y);
        // A key's identity, once per press (letters as upper-case codes).
        virtual void OnKeyPressed(std::int32_t key);
        virtual void OnKeyReleased(std::int32_t key);
        // Every press including auto-repeat; carries typed characters as typed.
        virtual void OnKeyDown(std::int32_t key, std::int32_t repeatCount);
        virtual void OnKeyUp(std::int32_t key);
        virtual void OnReceiveFocus();
        virtual void OnLoseFocus();
        virtual ~WindowEventHandler();
    };

    // Receives the calls of every window that has no handler of its own; it
    // ignores them and lives as long as the process.
    WindowEventHandler& GetDefaultWindowEventHandler();
}
