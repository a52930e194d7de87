#pragma once

#include <braxgl/Types.h>

// A device context on X: a window of the caller's, named by its XID, on a
// connection to the X server the library draws on. The caller owns the record
// and keeps it alive while the context draws into the window.
struct BraxGLdeviceContext
{
    void* display;           // the caller's Display*
    unsigned long drawable;  // the window
};

// The X visual that the current context's pixel format draws with; 0 without a
// context. X fixes a window's visual when it creates the window, so a window
// whose visual differs must be re-created with this one (the window layer's
// AdoptWindowVisual) before its device context is attached.
unsigned long braxglGetVisualId(void);

// Attaches a window's device context to the current context and makes the
// context current on it, on the calling thread. Without a context nothing changes.
void braxglSetCurrentDC(HDC deviceContext);

// Shows what was drawn into the current context's window. Needs a current context.
void braxglSwapBuffers(void);
