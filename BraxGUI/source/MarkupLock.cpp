/*
 * One mutex shared by every caller, built on first call.
 */
#include <BraxGUI/MarkupLock.h>

namespace BraxGUI
{
    BraxCore::Mutex& MarkupLock()
    {
        static BraxCore::Mutex lock;
        return lock;
    }
}
