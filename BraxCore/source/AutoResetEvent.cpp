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
            // Notified under the lock: a waiter that gets through may destroy
            // the event at once (a lock freed by its last user, a done signal
            // on the stack), so Set must not touch it after letting go.
            // One waiter is enough, since it takes the signal.
            std::lock_guard<std::mutex> guard(this->mutex);
            this->signalled = true;
            this->condition.notify_one();
        }
    }
}
