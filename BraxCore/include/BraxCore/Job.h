#pragma once

namespace BraxCore
{
    namespace Threading
    {
        // A unit of work for a worker thread. The thread that runs it does not
        // own it; the job takes care of its own locking.
        class Job
        {
        public:
            virtual ~Job() = default;
            virtual void Run() = 0;
        };
    }
}
