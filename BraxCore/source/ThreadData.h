#pragma once

#include <BraxCore/AutoResetEvent.h>
#include <BraxCore/Semaphore.h>

#include <atomic>

namespace BraxCore
{
    namespace Threading
    {
        // The state that a Thread handle and its worker share. Both hold it
        // (shared ownership), so whichever lets go last frees it: the owner may
        // still be inside Stop when a worker that was told to end has gone.
        class _ThreadData
        {
        public:
            virtual ~_ThreadData() = default;

            // Written by the owner before the wake-up and read by the worker
            // after it; the semaphore and the idle event order the two sides.
            void (*function)(void* argument) = nullptr;
            void* argument = nullptr;

            // Read across threads without the hand-over's ordering (IsBusy,
            // Stop, the worker's loop test), hence atomic.
            std::atomic<bool> busy{false};
            std::atomic<bool> keepAlive{true};

            Semaphore wakeSemaphore{0, 0x7FFFFFFF};
            AutoResetEvent idleEvent{true};
        };
    }
}
