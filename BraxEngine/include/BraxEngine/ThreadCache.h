#pragma once

#include <BraxCore/Map.h>

namespace BraxCore
{
    namespace Threading
    {
        class Thread;
    }
}

namespace BraxEngine
{
    // The engine's pool of worker threads. A thread handed out stays in use
    // until Shutdown; there is no way to give one back.
    class ThreadCache
    {
    public:
        typedef BraxCore::Map<BraxCore::Threading::Thread*, bool> ThreadMap;

        // Fills the cache with GetCachedThreadCount(processors) idle threads. Always true.
        static bool Startup();

        // The first cached thread not in use, now marked in use. When every
        // cached thread is in use: a new thread when createIfNone is set
        // (a new one each time), else null. Any thread may call it.
        static BraxCore::Threading::Thread* AcquireThread(bool createIfNone);

        // Stops and deletes every thread, cached or made on demand, and both
        // maps. Only when nothing else uses the cache.
        static void Shutdown();

        // One thread per processor but one, and at least one.
        static int GetCachedThreadCount(int processorCount);

        // Thread to "in use"; null outside Startup..Shutdown.
        static ThreadMap* cachedThreads;
        static ThreadMap* temporaryThreads;
    };
}
