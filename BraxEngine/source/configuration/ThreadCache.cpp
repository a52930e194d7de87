/*
 * Keeps a pool of worker threads. Startup makes one thread fewer than the processors, at least
 * one, and records each in cachedThreads as free. AcquireThread, under a lock, marks the first
 * free thread as taken and hands it out. When none is free and creation is asked for, it makes an
 * extra thread and records it in temporaryThreads. Shutdown stops and deletes the threads of both
 * maps and nulls them, so AcquireThread then returns null.
 */
#include <BraxEngine/ThreadCache.h>

#include <BraxCore/Mutex.h>
#include <BraxCore/ProcessorCount.h>
#include <BraxCore/Thread.h>

namespace BraxEngine
{
    // Each key is a thread and each value is whether it has been handed out.
    ThreadCache::ThreadMap* ThreadCache::cachedThreads = nullptr;
    ThreadCache::ThreadMap* ThreadCache::temporaryThreads = nullptr;

    namespace
    {
        // A function-local static, so the lock exists on first use whatever the order in which
        // statics are built.
        BraxCore::Mutex& GetCacheLock()
        {
            static BraxCore::Mutex lock;
            return lock;
        }

        // Each thread is stopped before it is deleted, then the map itself goes.
        void StopAndDeleteThreads(ThreadCache::ThreadMap* threads)
        {
            if (threads == nullptr)
                return;
            for (uint32_t index = 0; index < threads->count; ++index)
            {
                BraxCore::Threading::Thread* thread = threads->buffer[index]->key;
                thread->Stop();
                delete thread;
            }
            delete threads;
        }
    }

    // For example, 8 processors give 7 threads; 1, 0 or a negative count gives 1.
    int ThreadCache::GetCachedThreadCount(int processorCount)
    {
        return processorCount > 1 ? processorCount - 1 : 1;
    }

    bool ThreadCache::Startup()
    {
        // A second start-up would lose the first one's threads.
        Shutdown();
        cachedThreads = new ThreadMap();
        temporaryThreads = new ThreadMap();
        int count = GetCachedThreadCount(BraxCore::Threading::GetProcessorCount());
        for (int index = 0; index < count; ++index)
            cachedThreads->Add(new BraxCore::Threading::Thread(), false);
        return true;
    }

    BraxCore::Threading::Thread* ThreadCache::AcquireThread(bool createIfNone)
    {
        BraxCore::Mutex& lock = GetCacheLock();
        lock.Lock();
        BraxCore::Threading::Thread* thread = nullptr;
        if (cachedThreads != nullptr)
        {
            for (uint32_t index = 0; index < cachedThreads->count; ++index)
            {
                BraxCore::MapItem<BraxCore::Threading::Thread*, bool>* item = cachedThreads->buffer[index];
                if (!item->value)
                {
                    item->value = true;
                    thread = item->key;
                    break;
                }
            }
        }
        // Before Startup there is no map to keep a new thread in, and nothing
        // would ever delete it.
        if (thread == nullptr && createIfNone && temporaryThreads != nullptr)
        {
            thread = new BraxCore::Threading::Thread();
            // Recorded as taken, so the loop above never hands it out again, and Shutdown still
            // deletes it.
            temporaryThreads->Add(thread, true);
        }
        lock.Unlock();
        return thread;
    }

    void ThreadCache::Shutdown()
    {
        StopAndDeleteThreads(cachedThreads);
        cachedThreads = nullptr;
        StopAndDeleteThreads(temporaryThreads);
        temporaryThreads = nullptr;
    }
}
