/*
 * Reports the online processor count from sysconf, falling back to 1 whenever it answers less than
 * one.
 */
#include <BraxCore/ProcessorCount.h>

#include <unistd.h>

namespace BraxCore
{
    namespace Threading
    {
        int GetProcessorCount()
        {
            const long count = sysconf(_SC_NPROCESSORS_ONLN);
            if (count < 1)
                return 1;
            return static_cast<int>(count);
        }
    }
}
