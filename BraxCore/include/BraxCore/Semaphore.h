#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace BraxCore
{
    namespace Threading
    {
        // A counting semaphore: each Wait takes one unit, blocking while there
        // is none; Release adds units, up to the maximum given at creation.
        class Semaphore
        {
        public:
            Semaphore(std::int32_t initialCount, std::int32_t maximumCount);

            Semaphore(const Semaphore&) = delete;
            Semaphore& operator=(const Semaphore&) = delete;

            void Wait();
            // False, adding nothing, when the count would pass the maximum.
            bool Release(std::int32_t releaseCount = 1);

        private:
            std::mutex mutex;
            std::condition_variable condition;
            std::int32_t count;
            std::int32_t maximumCount;
        };
    }
}
