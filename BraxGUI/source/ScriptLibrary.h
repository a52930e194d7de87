#pragma once

namespace BraxGUI
{
    // The built-in Lua library: the table Server with its element registry,
    // watcher tables and mouse dispatchers, and the element class Server.Element.
    extern const char* const scriptLibrary;
}
