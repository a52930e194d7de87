#pragma once

#include <memory>
#include <thread>

namespace BraxCore
{
    namespace Threading
    {
        class Job;
        class _ThreadData;

        // One worker thread that runs one job at a time and can be started
        // again and again. A Thread is driven by one owning thread at a time.
        class Thread
        {
        public:
            Thread();
            // Stops the worker as Stop does; waits for it to end only when it
            // was idle, which takes no longer than its wake-up.
            ~Thread();

            Thread(const Thread&) = delete;
            Thread& operator=(const Thread&) = delete;

            // Hands the job to the worker and returns at once; first waits
            // until the previous job has ended. The job is not owned; a null
            // job runs nothing.
            void Start(Job* job);
            // True from Start until the job has ended.
            bool IsBusy() const;
            // Returns once the current job, if any, has ended; the next Start
            // does not block.
            void Wait();
            // Lets a running job finish and then ends the worker; an idle
            // worker ends at once. Does not wait for the worker to end, and the
            // Thread must not be started again.
            void Stop();

        private:
            // Null when the worker could not be created: the Thread then runs
            // nothing, and no call on it blocks.
            std::shared_ptr<_ThreadData> data;
            std::thread worker;
            // Set by the Stop that woke an idle worker to end.
            bool endsWhenWoken = false;
        };
    }
}
