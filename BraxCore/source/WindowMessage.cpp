/*
 * Maps the down, up and double-click message codes of each button to the MouseButton they concern;
 * every other code gives MouseButton::NoButton.
 */
#include <BraxCore/WindowMessage.h>

#include <BraxCore/MouseButton.h>

namespace BraxCore
{
    std::int32_t MapMouseButton(std::uint32_t messageCode)
    {
        switch (messageCode)
        {
        case WindowMessageCode::LeftButtonDown:
        case WindowMessageCode::LeftButtonUp:
        case WindowMessageCode::LeftButtonDoubleClick:
            return MouseButton::Left;
        case WindowMessageCode::RightButtonDown:
        case WindowMessageCode::RightButtonUp:
        case WindowMessageCode::RightButtonDoubleClick:
            return MouseButton::Right;
        case WindowMessageCode::MiddleButtonDown:
        case WindowMessageCode::MiddleButtonUp:
        case WindowMessageCode::MiddleButtonDoubleClick:
            return MouseButton::Middle;
        // Move and wheel messages land here too, so NoButton also covers pointer messages that
        // name no button.
        default:
            return MouseButton::NoButton;
        }
    }
}
