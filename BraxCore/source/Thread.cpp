#include <BraxCore/Thread.h>

#include <BraxCore/ErrorHandler.h>
#include <BraxCore/Job.h>

#include "ThreadData.h"

#include <system_error>
#include <thread>

namespace BraxCore
{
    namespace Threading
    {
        namespace
        {
            void RunJob(void* argument)
            {
                if (argument != nullptr)
                    static_cast<Job*>(argument)->Run();
            }

            void RunWorker(std::shared_ptr<_ThreadData> data)
            {
                // busy stays set from a hand-over until the worker has taken
                // and finished it, so a job handed over just before Stop still
                // runs before the worker ends.
                while (data->keepAlive || data->busy)
                {
                    data->wakeSemaphore.Wait();
                    data->busy = true;
                    // Stop wakes the worker with no function at all.
                    if (data->function != nullptr)
                        data->function(data->argument);
                    data->function = nullptr;
                    data->busy = false;
                    data->idleEvent.Set();
                }
            }
        }

        Thread::Thread()
            : data(std::make_shared<_ThreadData>())
        {
            try
            {
                this->worker = std::thread(RunWorker, this->data);
            }
            catch (const std::system_error& error)
            {
                PostError("Thread::Thread() - Failed to create the worker thread (%s).", error.what());
                this->data.reset();
            }
        }

        Thread::~Thread()
        {
            Stop();
            if (!this->worker.joinable())
                return;
            // A worker told to end while idle is gone within moments: waiting
            // for it leaves no thread still ending once its owner has moved on
            // (the leak checker stops every thread at the program's end, and
            // one halfway through its exit is no state to read). A worker still
            // in a job finishes it on its own, and one deleting its own Thread
            // cannot wait for itself.
            if (this->endsWhenWoken && this->worker.get_id() != std::this_thread::get_id())
                this->worker.join();
            else
                this->worker.detach();
        }

        void Thread::Start(Job* job)
        {
            if (!this->data)
                return;
            this->data->idleEvent.Wait();
            this->data->function = RunJob;
            this->data->argument = job;
            this->data->busy = true;
            this->data->wakeSemaphore.Release();
        }

        bool Thread::IsBusy() const
        {
            return this->data && this->data->busy;
        }

        void Thread::Wait()
        {
            if (!this->data || !this->data->busy)
                return;
            this->data->idleEvent.Wait();
            this->data->idleEvent.Set();
        }

        void Thread::Stop()
        {
            if (!this->data)
                return;
            this->data->keepAlive = false;
            if (this->data->busy || this->endsWhenWoken)
                return;
            this->endsWhenWoken = true;
            this->data->idleEvent.Wait();
            this->data->function = nullptr;
            this->data->argument = nullptr;
            this->data->busy = true;
            this->data->wakeSemaphore.Release();
        }
    }
}
