#pragma once

#include "WindowInput.h"

#include <X11/Xlib.h>

namespace BraxCore
{
    class WindowSystem;
    struct WindowRecord;

    // Decodes an X event of the record's window into plain values; false for
    // events the window's rules take no interest in. Called under
    // WindowSystem::lock: key symbols, typed text and screen positions are
    // looked up on the connection.
    bool DecodeWindowEvent(WindowSystem& system, WindowRecord& record, XEvent& event, WindowInput& input);
}
