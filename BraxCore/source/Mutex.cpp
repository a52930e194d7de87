/*
 * Locks by waiting on an event constructed with true, and unlocks by setting that event again.
 */
#include <BraxCore/Mutex.h>

namespace BraxCore
{
    Mutex::Mutex()
        : event(true)
    {
    }

    void Mutex::Lock()
    {
        this->event.Wait();
    }

    void Mutex::Unlock()
    {
        this->event.Set();
    }
}
