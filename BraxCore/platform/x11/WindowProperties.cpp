#include "WindowRecord.h"
#include "WindowSystem.h"

#include <BraxCore/Window.h>

namespace BraxCore
{
    const char* const WindowProperty_EventHandler = "__eventhandler";
    const char* const WindowProperty_Cursor = "__cursor";
    const char* const WindowProperty_DeleteHandle = "__DeleteHandle";

    void SetWindowProperty(WindowHandle window, const char* name, void* value)
    {
        if (window == nullptr || name == nullptr)
            return;
        std::lock_guard<std::mutex> guard(WindowSystem::Get().lock);
        window->SetProperty(name, value);
    }

    void* GetWindowProperty(WindowHandle window, const char* name)
    {
        if (window == nullptr || name == nullptr)
            return nullptr;
        std::lock_guard<std::mutex> guard(WindowSystem::Get().lock);
        return window->GetProperty(name);
    }
}
