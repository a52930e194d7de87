#include <BraxCore/AutoResetEvent.h>

namespace BraxCore
{
    namespace Threading
    {
        AutoResetEvent::AutoResetEvent(bool signalled)
            : signalled(signalled)
        {
        }

        void AutoResetEvent::Wait()
        {
            std::unique_lock<std::mutex> guard(this->mutex);
            this->condition.wait(guard, [this] { return this->signalled; });
            this->signalled = false;
        }

        void AutoResetEvent::Set()
        {
            {
                std::lock_guard<std::mutex> guard(this->mutex);
                this->signalled = true;
            }
            // One waiter is enough: it takes the signal, so waking more would
            // only send the others back to sleep.
            this->condition.notify_one();
        }
    }
}
