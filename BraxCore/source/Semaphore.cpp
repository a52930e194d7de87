#include <BraxCore/Semaphore.h>

namespace BraxCore
{
    namespace Threading
    {
        Semaphore::Semaphore(std::int32_t initialCount, std::int32_t maximumCount)
            : count(initialCount), maximumCount(maximumCount)
        {
        }

        void Semaphore::Wait()
        {
            std::unique_lock<std::mutex> guard(this->mutex);
            this->condition.wait(guard, [this] { return this->count > 0; });
            --this->count;
        }

        bool Semaphore::Release(std::int32_t releaseCount)
        {
            // Notified under the lock, so that a waiter that gets through may
            // destroy the semaphore at once.
            std::lock_guard<std::mutex> guard(this->mutex);
            // Compared as a difference so that a count near the maximum cannot
            // overflow on the way.
            if (releaseCount <= 0 || releaseCount > this->maximumCount - this->count)
                return false;
            this->count += releaseCount;
            if (releaseCount == 1)
                this->condition.notify_one();
            else
                this->condition.notify_all();
            return true;
        }
    }
}
