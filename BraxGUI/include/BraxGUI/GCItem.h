#pragma once

#include <cstdint>

namespace BraxGUI
{
    // An object waiting for deletion and the swaps it still has to wait.
    template <typename T>
    struct GCItem
    {
        T* object;
        std::int32_t counter;
    };
}
