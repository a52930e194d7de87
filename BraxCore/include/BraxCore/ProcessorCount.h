#pragma once

namespace BraxCore
{
    namespace Threading
    {
        // The number of processors online, at least 1 (also when the system
        // cannot tell).
        int GetProcessorCount();
    }
}
