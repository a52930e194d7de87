#pragma once

#include <BraxCore/AutoResetEvent.h>

namespace BraxCore
{
    // The lock of the whole system: an auto-reset event created signalled.
    // Lock waits for the event without time limit, Unlock sets it. It is not
    // re-entrant (a thread that locks it twice waits for ever) and any thread
    // may unlock it, not only the one that locked it.
    class Mutex
    {
    public:
        Mutex();

        void Lock();
        void Unlock();

    private:
        Threading::AutoResetEvent event;
    };
}
