#pragma once

#include <BraxCore/Window.h>

#include <braxgl/Window.h>

namespace BraxEngine
{
    // The game's window and the device context the GL context draws into. The
    // record must outlive its use as the context's device context; its owner
    // (the game) destroys the window.
    struct GameWindow
    {
        BraxCore::WindowHandle window = nullptr;
        BraxGLdeviceContext deviceContext = {};
    };
}
