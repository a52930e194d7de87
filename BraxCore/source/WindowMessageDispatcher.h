#pragma once

#include <BraxCore/WindowEventHandler.h>
#include <BraxCore/WindowMessage.h>

#include <cstdint>
#include <map>
#include <vector>

namespace BraxCore
{
    // The rules that turn one window message into calls on the window's
    // handler. Key presses name keys (upper-case letters, no repeats) while key
    // downs carry what was typed (repeats included); a key's release reports
    // the codes its press reported, so that no key stays down in a key map.
    // SetCursor is left to the caller: it acts on the window, not the handler.
    class WindowMessageDispatcher
    {
    public:
        void Dispatch(const WindowMessage& message, WindowEventHandler& handler);

    private:
        void DispatchKeyDown(const WindowMessage& message, WindowEventHandler& handler);
        void DispatchKeyUp(const WindowMessage& message, WindowEventHandler& handler);
        void DispatchChar(const WindowMessage& message, WindowEventHandler& handler);
        // Releases the codes the key's press reported; false when it reported none.
        bool ReleasePressedCodes(std::uint32_t scanCode, WindowEventHandler& handler);

        // Per physical key, the codes OnKeyPressed reported since its press.
        std::map<std::uint32_t, std::vector<std::int32_t>> pressedCodes;
    };
}
