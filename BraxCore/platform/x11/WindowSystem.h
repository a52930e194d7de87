#pragma once

#include <BraxCore/CursorKind.h>

#include <X11/Xlib.h>

#include <cstdint>
#include <mutex>
#include <vector>

namespace BraxCore
{
    struct WindowRecord;

    // The library's one connection to the X server and what hangs off it: the
    // cursors, the input method, the atoms, the open windows. It opens with
    // the first window and stays open for the rest of the process.
    class WindowSystem
    {
    public:
        static WindowSystem& Get();

        // Guards every field below and every window record. Never held while
        // a window's handler runs: handlers call back into the library.
        std::mutex lock;

        Display* display = nullptr;
        int screen = 0;
        // Windows created and not yet deleted.
        std::int32_t useCount = 0;
        std::vector<WindowRecord*> windows;

        Cursor cursors[CursorKind::Count] = {};
        Cursor blankCursor = 0;
        XIM inputMethod = nullptr;

        Atom protocolsAtom = 0;
        Atom deleteWindowAtom = 0;
        Atom setCursorAtom = 0;
        Atom utf8StringAtom = 0;
        Atom netWindowNameAtom = 0;

        // Outlives the connection: hiding the cursor is a state of the program.
        bool cursorVisible = true;

        bool Open();
        void Close();

        WindowRecord* Find(::Window window) const;
        bool Contains(const WindowRecord* record) const;
        void Remove(const WindowRecord* record);

        // Asks the window, through its own event queue, to apply its cursor.
        void PostCursorRequest(const WindowRecord& record);
        // Shows over the window what the cursor state asks for.
        void DefineCursor(const WindowRecord& record);
    };
}
