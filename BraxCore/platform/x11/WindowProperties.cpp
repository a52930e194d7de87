/*
 * Gives windows a named list of untyped values, including three reserved names the library itself
 * uses. Reads and writes take WindowSystem::lock; a null handle or name, or a window already
 * deleted, reads as null and drops the write.
 */
#include "WindowRecord.h"
#include "WindowSystem.h"

#include <BraxCore/Window.h>

namespace BraxCore
{
    const char* const WindowProperty_EventHandler = "__eventhandler";
    const char* const WindowProperty_Cursor = "__cursor";
    // Names are matched by their text, so any caller key spelled the same way reaches the same
    // slot.
    const char* const WindowProperty_DeleteHandle = "__DeleteHandle";

    void SetWindowProperty(WindowHandle window, const char* name, void* value)
    {
        if (window == nullptr || name == nullptr)
            return;
        WindowSystem& system = WindowSystem::Get();
        std::lock_guard<std::mutex> guard(system.lock);
        if (system.Contains(window))
            window->SetProperty(name, value);
    }

    void* GetWindowProperty(WindowHandle window, const char* name)
    {
        if (window == nullptr || name == nullptr)
            return nullptr;
        WindowSystem& system = WindowSystem::Get();
        std::lock_guard<std::mutex> guard(system.lock);
        return system.Contains(window) ? window->GetProperty(name) : nullptr;
    }
}
