#pragma once

#include <condition_variable>
#include <mutex>

namespace BraxCore
{
    namespace Threading
    {
        // An event that lets exactly one waiter through per Set and then closes
        // again by itself. Any thread may Set it, not only one that waited on it,
        // which is what lets it serve as a lock released from another thread.
        // Setting an event that is already signalled changes nothing.
        class AutoResetEvent
        {
        public:
            explicit AutoResetEvent(bool signalled);

            AutoResetEvent(const AutoResetEvent&) = delete;
            AutoResetEvent& operator=(const AutoResetEvent&) = delete;

            // Blocks without time limit until the event is signalled, then
            // clears the signal before returning.
            void Wait();
            void Set();

        private:
            std::mutex mutex;
            std::condition_variable condition;
            bool signalled;
        };
    }
}
